// The label/value records of the selected device (status log, error log, trailer extra, tune
// data), the data-dependent scans of a master scan, the scans that pass a filter one by one
// and the trailer scan-event index tables.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/adapters/WrappedFilteredScanIterator.h"
#include "devices/adapters/WrappedLogRecords.h"
#include "devices/adapters/WrappedRunHeader.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;
namespace DB = Data::Business;
using DataModel::LabelValuePair;
using DataModel::StatusLog;

namespace {

// A device without a status log answers as one with an empty log. A header without records
// (trailer extra, tune data) describes nothing and reads as no header.
const StatusLog& LogOf(const std::shared_ptr<StatusLog>& log) {
  // One empty log serves all callers and is created on first use, which C++ makes thread-safe. The
  // result is a reference and gives no share in the ownership of the log.
  static const StatusLog empty;
  return log ? *log : empty;
}

// Looks at the field descriptions, not at the number of records: a log whose descriptors are null
// or empty counts as empty.
bool CheckEmptyStatusLog(const StatusLog& logEntries) {
  const auto& descriptors = logEntries.DataDescriptors();
  return !descriptors || descriptors->empty();
}

std::vector<std::shared_ptr<DB::HeaderItem>> HeaderItemsOf(const std::shared_ptr<const DataModel::DataDescriptors>& d) {
  if (!d || d->empty()) return {};
  return DataModel::WrappedHeaderItems::Create(d);
}

// Gives one text per pair in the same order, so positions in the result match those in the record.
// The flag is passed on to the conversion of each value.
std::vector<std::string> TextsOf(const std::vector<LabelValuePair>& pairs, bool ifFormatted) {
  std::vector<std::string> values;
  values.reserve(pairs.size());
  for (const auto& pair : pairs) values.push_back(pair.Value().ToString(ifFormatted));
  return values;
}

// Takes the pairs by value and moves them into a shared constant vector, so the entry owns its
// data and does not depend on the caller's list.
std::shared_ptr<DI::ILogEntryAccess> EntryOf(std::vector<LabelValuePair> pairs) {
  return std::make_shared<DataModel::WrappedLogEntry>(
      std::make_shared<const std::vector<LabelValuePair>>(std::move(pairs)));
}

}  // namespace

// ---- status log ----

std::int32_t RawFileAccessBase::GetStatusLogEntriesCount() {
  const auto selection = RequireDevice("GetStatusLogEntriesCount");
  const auto log = selection->SelectedDevice->StatusLogEntries();
  // A device without a log reports 0, the same as one whose log is empty.
  return log ? log->Count() : 0;
}

std::shared_ptr<DI::ILogEntryAccess> RawFileAccessBase::GetStatusLogForRetentionTime(double retentionTime) {
  const auto selection = RequireDevice("GetStatusLogForRetentionTime");
  // The entry found is placed in a shared object that the result holds, so it can be used after
  // this call has ended.
  return std::make_shared<DataModel::WrappedLogEntry>(std::make_shared<const DataModel::StatusLogEntry>(
      LogOf(selection->SelectedDevice->StatusLogEntries()).GetItem(retentionTime)));
}

std::vector<std::shared_ptr<DB::HeaderItem>> RawFileAccessBase::GetStatusLogHeaderInformation() {
  const auto selection = RequireDevice("GetStatusLogHeaderInformation");
  const StatusLog& log = LogOf(selection->SelectedDevice->StatusLogEntries());
  if (CheckEmptyStatusLog(log)) return {};
  return HeaderItemsOf(log.DataDescriptors());
}

std::shared_ptr<DB::StatusLogValues> RawFileAccessBase::GetStatusLogValues(std::int32_t statusLogIndex,
                                                                          bool ifFormatted) {
  const auto selection = RequireDevice("GetStatusLogValues");
  // When the device has no log, the lookup runs on the empty one, so the index is handled just as
  // it would be for a log without records.
  const auto record = LogOf(selection->SelectedDevice->StatusLogEntries()).GetStatusRecordByIndex(statusLogIndex);
  auto values = std::make_shared<DB::StatusLogValues>();
  values->SetRetentionTime(record.RetentionTime);
  values->SetValues(TextsOf(record.ValuePairs, ifFormatted));
  return values;
}

std::vector<std::pair<std::string, std::int32_t>> RawFileAccessBase::StatusLogPlottableData() {
  const auto selection = RequireDevice("StatusLogPlottableData");
  const StatusLog& log = LogOf(selection->SelectedDevice->StatusLogEntries());
  // A log without field descriptions has nothing to plot, so it is not asked for its list.
  if (CheckEmptyStatusLog(log)) return {};
  return log.StatusLogPlottableData();
}

std::shared_ptr<DI::ISingleValueStatusLog> RawFileAccessBase::GetStatusLogAtPosition(std::int32_t position) {
  const auto selection = RequireDevice("GetStatusLogAtPosition");
  auto values = std::make_shared<DataModel::WrappedSingleValueStatusLog>();
  values->CopyFrom(LogOf(selection->SelectedDevice->StatusLogEntries()).GetItemValues(position));
  return values;
}

// The argument type picks the lookup: GetStatusLogEntry(5) takes the entry at index 5, while
// GetStatusLogEntry(5.0) looks for retention time 5.0. Changing a variable from int to double at a
// call site therefore changes the meaning without a compile error.
std::shared_ptr<DI::IStatusLogEntry> RawFileAccessBase::GetStatusLogEntry(std::int32_t index) {
  const auto selection = RequireDevice("GetStatusLogEntry");
  return LogOf(selection->SelectedDevice->StatusLogEntries()).GetStatusLogEntryByIndex(index);
}

// Counts positions in the sorted order of the log, so the same index can give a different entry
// here than in GetStatusLogEntry.
std::shared_ptr<DI::IStatusLogEntry> RawFileAccessBase::GetSortedStatusLogEntry(std::int32_t index) {
  const auto selection = RequireDevice("GetStatusLogEntry");
  return LogOf(selection->SelectedDevice->StatusLogEntries()).GetSortedStatusLogEntryByIndex(index);
}

std::shared_ptr<DI::IStatusLogEntry> RawFileAccessBase::GetStatusLogEntry(double retentionTime) {
  const auto selection = RequireDevice("GetStatusLogEntry");
  return LogOf(selection->SelectedDevice->StatusLogEntries()).GetStatusLogEntryByRetentionTime(retentionTime);
}

// ---- error log ----

std::shared_ptr<DI::IErrorLogEntry> RawFileAccessBase::GetErrorLogItem(std::int32_t index) {
  const auto selection = RequireDevice("GetErrorLogItem");
  // A negative index is a caller's mistake whatever the log holds; an index past the last
  // entry reads as an empty entry.
  if (index < 0) throw Data::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative.");
  const auto entries = selection->SelectedDevice->ErrorLogEntries();
  // With 3 entries, index 2 returns the last one and index 3 falls through to the empty entry. A
  // device without an error log takes that way for any index from 0 up.
  if (entries && entries->Count() > 0 && index < entries->Count()) {
    return std::make_shared<DataModel::WrappedErrorLogEntry>(&entries->GetItem(index));
  }
  return std::make_shared<DataModel::WrappedErrorLogEntry>(nullptr);
}

// ---- trailer extra and tune data ----

std::vector<std::shared_ptr<DB::HeaderItem>> RawFileAccessBase::GetTrailerExtraHeaderInformation() {
  const auto ms = RequireMassSpec("GetTrailerExtraHeaderInformation");
  // Without trailer records no header is reported, even if the device has descriptors for them.
  if (!ms->TrailerExtras() || ms->TrailerExtras()->Count() < 1) return {};
  return HeaderItemsOf(ms->TrailerExtrasDataDescriptors());
}

std::shared_ptr<DI::ILogEntryAccess> RawFileAccessBase::GetTrailerExtraInformation(std::int32_t scanNumber) {
  return EntryOf(RequireMassSpec("GetTrailerExtraInformation")->GetTrailerExtra(scanNumber));
}

// The flag selects the overload: with it the values come back as texts, without it as typed
// values.
std::vector<std::string> RawFileAccessBase::GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) {
  return TextsOf(RequireMassSpec("GetTrailerExtraValues")->GetTrailerExtra(scanNumber), ifFormatted);
}

void RawFileAccessBase::AppendTrailerExtraValueTexts(std::int32_t scanNumber, std::string& out) {
  // The selection is held for the call; the device needs no reference of its own.
  const auto selection = CurrentSelection();
  // Uses the plain pointer kept in the selection, so the local selection must stay in scope until
  // the append is done.
  if (selection->MassSpec == nullptr) throw DB::NoSelectedMsDeviceException("GetTrailerExtraValues");
  selection->MassSpec->AppendTrailerExtraTexts(scanNumber, out);
}

Data::DynamicValue RawFileAccessBase::GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) {
  return RequireMassSpec("GetTrailerExtraValue")->GetTrailerExtraValue(scanNumber, field);
}

std::vector<Data::DynamicValue> RawFileAccessBase::GetTrailerExtraValues(std::int32_t scanNumber) {
  return RequireMassSpec("GetTrailerExtraValue")->GetTrailerExtraValues(scanNumber);
}

std::int32_t RawFileAccessBase::GetTuneDataCount() {
  // The result is dropped on purpose: the call is there to throw under this method's name when no
  // device is selected. Any kind of device will do, while the other tune data methods need an MS
  // device.
  RequireDevice("GetTuneDataCount");
  return RunHeaderEx()->TuneDataCount();
}

std::vector<std::shared_ptr<DB::HeaderItem>> RawFileAccessBase::GetTuneDataHeaderInformation() {
  const auto ms = RequireMassSpec("GetTuneDataHeaderInformation");
  // Follows the same rule as the trailer header: no tune records, no header.
  if (!ms->TuneData() || ms->TuneData()->Count() < 1) return {};
  return HeaderItemsOf(ms->TuneMethodDataDescriptors());
}

std::shared_ptr<DI::ILogEntryAccess> RawFileAccessBase::GetTuneData(std::int32_t tuneDataIndex) {
  return EntryOf(RequireMassSpec("GetTuneData")->GetTuneData(tuneDataIndex));
}

std::shared_ptr<DB::TuneDataValues> RawFileAccessBase::GetTuneDataValues(std::int32_t tuneDataIndex, bool ifFormatted) {
  const auto ms = RequireMassSpec("GetTuneDataValues");
  auto values = std::make_shared<DB::TuneDataValues>();
  // The ID is the index that was asked for, so the caller can tell which record the texts belong
  // to.
  values->SetID(tuneDataIndex);
  values->SetValues(TextsOf(ms->GetTuneData(tuneDataIndex), ifFormatted));
  return values;
}

// Returns typed values; the overload with the flag returns texts together with the record's ID.
std::vector<Data::DynamicValue> RawFileAccessBase::GetTuneDataValues(std::int32_t index) {
  return RequireMassSpec("GetTuneData")->GetTuneDataValues(index);
}

// ---- scan dependents ----

std::shared_ptr<DI::IScanDependents> RawFileAccessBase::GetScanDependents(std::int32_t scanNumber,
                                                                         std::int32_t filterPrecisionDecimals) {
  const auto ms = RequireMassSpec("GetScanDependents");
  // The message quotes the run header's limits: with scans 1 to 100, scan 0 gives "The scan number
  // must be >= 1 and <= 100."
  if (!ms->ScanNumberIsValid(scanNumber)) {
    const auto& header = *ms->GetRunHeader();
    throw Data::ArgumentOutOfRangeException(
        "scanNumber", fmt::format("The scan number must be >= {0} and <= {1}.", header.FirstSpectrum(),
                                  header.LastSpectrum()));
  }
  // Zero decimals are allowed; only negative counts are refused.
  if (filterPrecisionDecimals < 0) {
    throw Data::ArgumentOutOfRangeException("filterPrecisionDecimals", "The number of decimals must not be negative.");
  }
  return ms->GetScanDependents(scanNumber, filterPrecisionDecimals);
}

// ---- filtered iteration ----

std::shared_ptr<DI::IFilteredScanIterator> RawFileAccessBase::GetFilteredScanIterator(
    const std::shared_ptr<DI::IScanFilter>& filter) {
  if (!filter) throw Data::ArgumentNullException("filter");
  auto ms = RequireMassSpec("GetFilteredScanIterator");
  // The iterator works on the reader's inner filter, which only this wrapper can supply. Filters
  // from GetFilters or GetFilterFromString qualify; another implementation of the interface, or a
  // wrapper without an inner filter, is refused.
  const auto* wrapped = dynamic_cast<const DataModel::WrappedScanFilter*>(filter.get());
  if (!wrapped || !wrapped->Filter()) {
    throw Data::ArgumentException("The filter must be one made by this reader.", "filter");
  }
  // The iterator takes over the device reference, so it keeps walking the same device after
  // another one is selected.
  return std::make_shared<DataModel::WrappedFilteredScanIterator>(std::move(ms), wrapped->Filter());
}

namespace {

// The reader behind a sequence: kept alive by the sequence when it is shared, else borrowed.
struct SequenceOwner {
  // Empty when no shared pointer owns the reader. In that case the reader must outlive the
  // sequence and every walk over it.
  std::shared_ptr<RawFileAccessBase> keep;
  // Set in both cases, so the generators use this pointer without asking whether the reader is
  // shared.
  RawFileAccessBase* reader;
};

}  // namespace

Data::LazySequence<std::int32_t> RawFileAccessBase::GetFilteredScanEnumerator(
    const std::shared_ptr<DI::IScanFilter>& filter) {
  const SequenceOwner owner{weak_from_this().lock(), this};
  // The outer function makes a generator that has no iterator yet, so each generator walks from
  // the beginning with state of its own. The inner one returns a scan per call, and no value at
  // the end.
  return Data::LazySequence<std::int32_t>([owner, filter] {
    return [owner, filter, iterator = std::shared_ptr<DI::IFilteredScanIterator>()]() mutable
           -> std::optional<std::int32_t> {
      // The iterator is made at the first pull, not when the sequence is created. A null filter or
      // a missing MS device therefore throws only then, and the device walked is the one selected
      // at that moment.
      if (!iterator) iterator = owner.reader->GetFilteredScanIterator(filter);
      const std::int32_t scan = iterator->NextScan();
      if (scan < 1) return std::nullopt;
      // Moves the position to the scan being returned, so the next pull carries on after it.
      iterator->SetSpectrumPosition(scan);
      return scan;
    };
  });
}

// Works like GetFilteredScanEnumerator but first moves the iterator to the start time and stops
// once a scan lies past the end time. Both time limits are inclusive.
Data::LazySequence<std::int32_t> RawFileAccessBase::GetFilteredScanEnumeratorOverTime(
    const std::shared_ptr<DI::IScanFilter>& filter, double startTime, double endTime) {
  const SequenceOwner owner{weak_from_this().lock(), this};
  return Data::LazySequence<std::int32_t>([owner, filter, startTime, endTime] {
    return [owner, filter, startTime, endTime, iterator = std::shared_ptr<DI::IFilteredScanIterator>(),
            device = std::shared_ptr<DataModel::MassSpecDevice>()]() mutable -> std::optional<std::int32_t> {
      if (!iterator) {
        iterator = owner.reader->GetFilteredScanIterator(filter);
        // The device is kept beside the iterator because each scan found needs its retention time
        // for the end test.
        device = owner.reader->RequireMassSpec("RetentionTimeFromScanNumber");
        // The walk starts right before the first scan at or after the start time.
        // A device without scans (or a start time that is not a number) has no nearest scan.
        const std::int32_t nearest = owner.reader->ScanNumberFromRetentionTime(startTime);
        // Without a nearest scan the position is left alone and the walk begins where a new
        // iterator stands.
        if (nearest > 0) {
          const double nearestTime = device->GetRetentionTime(nearest);
          // For a start time of 2.0 with nearest scan 41: at 1.98 the position becomes 41 and the
          // walk goes on with 42; at 2.03 it becomes 40, so that 41 itself can still be returned.
          // The test for a time that is not a number is needed because such a time never compares
          // as smaller.
          iterator->SetSpectrumPosition(nearestTime < startTime || std::isnan(nearestTime) ? nearest : nearest - 1);
        }
      }
      const std::int32_t scan = iterator->NextScan();
      // The walk ends at the first passing scan beyond the end time, so it relies on times rising
      // with scan numbers. If the end time is not a number, the comparison below is never true and
      // the walk runs on to the last passing scan.
      if (scan <= 0) return std::nullopt;
      // A scan exactly at the end time still belongs to the range.
      if (endTime < device->GetRetentionTime(scan)) return std::nullopt;
      iterator->SetSpectrumPosition(scan);
      return scan;
    };
  });
}

// ---- trailer scan-event indices ----

std::vector<std::any> RawFileAccessBase::GetTrailerScanEventIndicesInfo() {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetTrailerScanEventIndicesInfo");
  // The three tables are told apart only by position: unique indices, indices to the unique
  // events, then the address table. Callers must cast each element to its exact type, so changing
  // the order or a type breaks them at run time, not at compile time.
  return {std::any(ms->GetAllUniqueTrailerScanEventIndices()), std::any(ms->GetAllIndicesToUniqueTrailerScanEvents()),
          std::any(ms->GetEventAddressTable())};
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
