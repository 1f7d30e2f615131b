/*
 * Serves the raw-data reading interfaces from a test's in-memory file, so code that expects an
 * open raw file can run without one on disk. Readers can share one file object, while each keeps
 * its own selected device, closed flag and reference-peak setting. A call that needs a device goes
 * through RequireDevice, which checks that the reader is open and an instrument is selected;
 * lookups by scan number then use FindScan's binary search. A device's scans must therefore stand
 * in ascending scan number, and in ascending time for lookups by retention time. Features without
 * in-memory data behind them answer with null or empty results.
 */
#include "tests/support/InMemoryRawData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "container/support/Resources.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/IChromatogramSettingsEx.h"
#include "data/core/BusinessExceptions.h"
#include "base/Exceptions.h"
#include "data/records/IErrorLogEntry.h"
#include "data/reader/IFilteredScanIterator.h"
#include "data/records/IRunHeader.h"
#include "data/records/ISingleValueStatusLog.h"
#include "data/records/IStatusLogEntry.h"
#include "data/records/RunHeader.h"
#include "data/spectra/LabelPeak.h"
#include "data/records/LogEntry.h"
#include "data/spectra/SimpleScan.h"

namespace VelmorPexton::Testing {

using namespace Corvane::Data;
using namespace Corvane::Data::Interfaces;
using Business::Device;

namespace {

// Turns whichever alternative the value holds into text without a header item. The branches are
// resolved at compile time, so each alternative only has to compile in the branch it takes.
std::string ToText(const DynamicValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // A value that holds nothing becomes empty text, so it still takes up its position in a
        // list of texts.
        if constexpr (std::is_same_v<V, std::monostate>) {
          return std::string();
        } else if constexpr (std::is_same_v<V, bool>) {
          // Spelled out because fmt would print a bool in lower case, as "true" or "false".
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<V, std::int8_t> || std::is_same_v<V, std::uint8_t>) {
          // Widened to int so that a byte prints as a decimal number: 65 gives "65", not a letter.
          return fmt::format("{}", static_cast<int>(v));
        } else {
          return fmt::format("{}", v);
        }
      },
      value);
}

using Header = std::vector<std::shared_ptr<Business::HeaderItem>>;

// A value's display text: with the header item at its position when formatting and there is
// one, else the value's own text.
std::string TextOf(const DynamicValue& value, const Header& header, std::size_t position, bool formatted) {
  // Values and header items are paired by position alone. A header shorter than the record, or a
  // null item in it, falls through to the plain text below instead of failing.
  if (formatted && position < header.size() && header[position]) return header[position]->FormatRawValue(value, false);
  return ToText(value);
}

// Keeps one text per value in the same order, so an index into the result is also an index into
// the record and its header.
std::vector<std::string> TextsOf(const std::vector<DynamicValue>& values, const Header& header, bool formatted) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) texts.push_back(TextOf(values[i], header, i, formatted));
  return texts;
}

// One record as label and display-text pairs; an item without a header item has no label.
std::shared_ptr<Business::LogEntry> LogEntryOf(const std::vector<DynamicValue>& values, const Header& header) {
  // The values decide the length: header items beyond the last value are dropped, and values
  // beyond the header get an empty label. With 3 values and 2 header items the entry has length 3
  // and its third label is empty.
  auto labels = MakeSharedArray<std::string>();
  for (std::size_t i = 0; i < values.size(); ++i) {
    labels->push_back(i < header.size() && header[i] ? header[i]->Label() : std::string());
  }
  auto entry = std::make_shared<Business::LogEntry>();
  entry->SetLabels(std::move(labels));
  entry->SetValues(MakeSharedArray(TextsOf(values, header, true)));
  entry->SetLength(static_cast<std::int32_t>(values.size()));
  return entry;
}

// Holds its own copy of the entry, so it stays valid when the file's error log changes or the
// reader goes away.
class ErrorLogEntry : public IErrorLogEntry {
 public:
  explicit ErrorLogEntry(InMemoryErrorEntry entry) : entry_(std::move(entry)) {}
  double RetentionTime() const override { return entry_.RetentionTime; }
  std::string Message() const override { return entry_.Message; }

 private:
  InMemoryErrorEntry entry_;
};

// Owns a copy of the record. Values() returns a reference into that copy, which is valid for as
// long as this entry lives.
class StatusLogEntry : public IStatusLogEntry {
 public:
  explicit StatusLogEntry(InMemoryStatusRecord record) : record_(std::move(record)) {}
  float Time() const override { return record_.Time; }
  const std::vector<DynamicValue>& Values() const override { return record_.Values; }

 private:
  InMemoryStatusRecord record_;
};

// Two parallel lists, with Values()[i] belonging to Times()[i]. GetStatusLogAtPosition fills both
// in the same step, which keeps them equally long.
class SingleValueStatusLog : public ISingleValueStatusLog {
 public:
  SingleValueStatusLog(std::vector<double> times, std::vector<std::string> values)
      : times_(std::move(times)), values_(std::move(values)) {}
  std::vector<double> Times() const override { return times_; }
  std::vector<std::string> Values() const override { return values_; }

 private:
  std::vector<double> times_;
  std::vector<std::string> values_;
};

// The run values of a device, derived from its scans and logs.
struct RunValues {
  // The count of scans, whatever their scan numbers are; last - first + 1 can be larger when
  // numbers are skipped.
  std::int32_t spectra = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  double startTime = 0.0;
  double endTime = 0.0;
  double lowMass = 0.0;
  double highMass = 0.0;
  double maxIntensity = 0.0;
  double maxIntegratedIntensity = 0.0;
  // Counts scans that carry at least one trailer value, so it can be lower than the number of
  // scans.
  std::int32_t trailerExtraCount = 0;

  explicit RunValues(const InMemoryDevice& device) {
    const auto& scans = device.Scans;
    spectra = static_cast<std::int32_t>(scans.size());
    // Leaves the zeros in place for a device without scans. Returning here also keeps front() and
    // back() off an empty list and the extreme starting masses below out of the result.
    if (scans.empty()) return;
    // First and last are taken by position, not by comparing numbers, so they are right only while
    // the scans are stored in ascending order.
    first = scans.front().Statistics.ScanNumber();
    last = scans.back().Statistics.ScanNumber();
    startTime = scans.front().Statistics.StartTime();
    endTime = scans.back().Statistics.StartTime();
    // The range starts inverted so that the first scan replaces both ends. For scans covering 100
    // to 500 and 80 to 400 the result is 80 to 500.
    lowMass = std::numeric_limits<double>::max();
    highMass = std::numeric_limits<double>::lowest();
    for (const auto& scan : scans) {
      lowMass = std::min(lowMass, scan.Statistics.LowMass());
      highMass = std::max(highMass, scan.Statistics.HighMass());
      // Both maxima start at 0.0, so a device whose values are all negative reports 0.
      maxIntensity = std::max(maxIntensity, scan.Statistics.BasePeakIntensity());
      maxIntegratedIntensity = std::max(maxIntegratedIntensity, scan.Statistics.TIC());
      if (!scan.TrailerExtra.empty()) ++trailerExtraCount;
    }
  }
};

// A snapshot of one device's run values, taken in the constructor. It keeps no reference to the
// device, so scans or log records added later do not show until RunHeaderEx is called again.
class InMemoryRunHeader : public IRunHeader {
 public:
  InMemoryRunHeader(const InMemoryDevice& device, bool inAcquisition)
      : values_(device),
        statusLogCount_(static_cast<std::int32_t>(device.StatusLog.size())),
        tuneDataCount_(static_cast<std::int32_t>(device.TuneData.size())),
        errorLogCount_(static_cast<std::int32_t>(device.ErrorLog.size())),
        inAcquisition_(inAcquisition),
        massResolution_(device.MassResolution),
        expectedRunTime_(device.ExpectedRunTime),
        toleranceUnit_(device.ToleranceUnit),
        filterMassPrecision_(device.FilterMassPrecision) {}

  std::int32_t SpectraCount() const override { return values_.spectra; }
  std::int32_t StatusLogCount() const override { return statusLogCount_; }
  std::int32_t TuneDataCount() const override { return tuneDataCount_; }
  std::int32_t ErrorLogCount() const override { return errorLogCount_; }
  std::int32_t TrailerScanEventCount() const override { return 0; }
  std::int32_t TrailerExtraCount() const override { return values_.trailerExtraCount; }
  bool InAcquisition() const override { return inAcquisition_; }
  double MassResolution() const override { return massResolution_; }
  double ExpectedRunTime() const override { return expectedRunTime_; }
  ToleranceUnits ToleranceUnit() const override { return toleranceUnit_; }
  std::int32_t FilterMassPrecision() const override { return filterMassPrecision_; }
  std::string Comment1() const override { return std::string(); }
  std::string Comment2() const override { return std::string(); }
  std::int32_t FirstSpectrum() const override { return values_.first; }
  std::int32_t LastSpectrum() const override { return values_.last; }
  double StartTime() const override { return values_.startTime; }
  double EndTime() const override { return values_.endTime; }
  double LowMass() const override { return values_.lowMass; }
  double HighMass() const override { return values_.highMass; }
  double MaxIntensity() const override { return values_.maxIntensity; }
  double MaxIntegratedIntensity() const override { return values_.maxIntegratedIntensity; }

 private:
  RunValues values_;
  std::int32_t statusLogCount_;
  std::int32_t tuneDataCount_;
  std::int32_t errorLogCount_;
  bool inAcquisition_;
  double massResolution_;
  double expectedRunTime_;
  ToleranceUnits toleranceUnit_;
  std::int32_t filterMassPrecision_;
};

// Walks a fixed list of matching scan numbers around a current position.
class FilteredScanIterator : public IFilteredScanIterator {
 public:
  // The scan numbers must be in ascending order because both searches below are binary. Zero
  // stands for "no such scan", so the numbers must also be positive.
  FilteredScanIterator(std::string filter, std::vector<std::int32_t> scans)
      : filter_(std::move(filter)), scans_(std::move(scans)) {}
  std::string Filter() override { return filter_; }
  std::int32_t PreviousScan() override {
    // Finds the last match strictly below the position without moving it. With matches 2, 5 and 9,
    // position 5 gives 2 and position 6 gives 5; position 2 has nothing before it and gives 0.
    auto it = std::lower_bound(scans_.begin(), scans_.end(), position_);
    return it == scans_.begin() ? 0 : *(it - 1);
  }
  std::int32_t NextScan() override {
    // Finds the first match strictly above the position, which also stays where it is. With
    // matches 2, 5 and 9, position 5 gives 9 and position 9 gives 0. Callers step through the list
    // by passing each result to SetSpectrumPosition.
    auto it = std::upper_bound(scans_.begin(), scans_.end(), position_);
    return it == scans_.end() ? 0 : *it;
  }
  void SetSpectrumPosition(std::int32_t value) override { position_ = value; }
  bool MayHavePrevious() override { return PreviousScan() > 0; }
  bool MayHaveNext() override { return NextScan() > 0; }

 private:
  std::string filter_;
  std::vector<std::int32_t> scans_;
  // Starts below any positive scan number, so the first NextScan gives the first match and
  // PreviousScan gives 0.
  std::int32_t position_ = 0;
};

// Keeps the order in which texts are first seen and skips empty ones, so a scan without filter
// text or a nameless event adds no entry.
void AddDistinct(std::vector<std::string>& list, const std::string& text) {
  if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Both ends belong to the range. A start above the end matches nothing.
bool InRange(std::int32_t scan, std::int32_t startScan, std::int32_t endScan) {
  return scan >= startScan && scan <= endScan;
}

}  // namespace

// Appends a scan and derives its statistics from the peaks. Scans must be added in ascending
// number and time, since the lookups search by halving. The returned reference is to the stored
// scan, so a test can go on to set its event, filter, centroids or trailer values there.
InMemoryScan& InMemoryDevice::AddScan(std::int32_t scanNumber, double startTime, std::vector<double> masses,
                                      std::vector<double> intensities, std::string filterText) {
  InMemoryScan scan;
  auto& stats = scan.Statistics;
  stats.SetScanNumber(scanNumber);
  stats.SetStartTime(startTime);
  stats.SetPacketCount(1);
  // The mass range comes from the two end elements, so the masses must be given in ascending
  // order. Without masses the range keeps its default.
  if (!masses.empty()) {
    stats.SetLowMass(masses.front());
    stats.SetHighMass(masses.back());
  }
  double tic = 0.0;
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    // Each intensity counts towards the total, even one without a matching mass, while the base
    // peak needs a mass to report. With 2 masses and intensities 5, 7 and 9 the total is 21, but
    // the 9 is not considered as base peak.
    tic += intensities[i];
    // The strict comparison keeps the first of several equally high peaks.
    if (i < masses.size() && intensities[i] > stats.BasePeakIntensity()) {
      stats.SetBasePeakIntensity(intensities[i]);
      stats.SetBasePeakMass(masses[i]);
    }
  }
  stats.SetTIC(tic);
  stats.SetScanType(filterText);
  // The vectors are given up here, so everything read from them has to be computed above this
  // point.
  scan.Segments = Business::SegmentedScan::FromMassesAndIntensities(MakeSharedArray(std::move(masses)),
                                                                     MakeSharedArray(std::move(intensities)));
  scan.Segments->SetScanNumber(scanNumber);
  scan.FilterText = std::move(filterText);
  Scans.push_back(std::move(scan));
  return Scans.back();
}

// The file is shared, not copied: what a test changes in it afterwards is seen by later calls on
// this reader and on others built over the same file.
InMemoryRawData::InMemoryRawData(std::shared_ptr<InMemoryFile> file) : file_(std::move(file)) {
  if (!file_) throw ArgumentNullException("file");
}

void InMemoryRawData::ValidateOpenFile() const {
  // Fails once the reader has been disposed. The constructor refuses a null file, so callers can
  // use file_ freely after this check.
  if (disposed_ || !file_) throw Exception(Corvane::Mirevo::Resources::ErrorNoOpenRawFile());
}

// The gate for calls that depend on the selected device. A closed reader is reported before a
// missing selection, and the reason, usually the caller's name, goes into the exception for the
// latter.
InMemoryDevice& InMemoryRawData::RequireDevice(const char* reason) {
  ValidateOpenFile();
  // The upper bound is tested again on each call because the device list belongs to the shared
  // file and may have become shorter since the selection.
  if (selectedPosition_ < 0 || static_cast<std::size_t>(selectedPosition_) >= file_->Devices.size()) {
    throw Business::NoSelectedDeviceException(reason);
  }
  return file_->Devices[static_cast<std::size_t>(selectedPosition_)];
}

// Returns null for a number the device does not have, and leaves each caller to choose between a
// default result and an exception. The pointer leads into the file's own scan list, so it must not
// be kept across changes to that list.
const InMemoryScan* InMemoryRawData::FindScan(std::int32_t scanNumber, const char* reason) {
  const auto& scans = RequireDevice(reason).Scans;
  // lower_bound stops at the first scan whose number is not below the wanted one, so the match
  // still has to be confirmed. With scans 1, 3 and 5, looking for 4 stops at 5 and yields null.
  auto it = std::lower_bound(scans.begin(), scans.end(), scanNumber, [](const InMemoryScan& s, std::int32_t n) {
    return s.Statistics.ScanNumber() < n;
  });
  return it != scans.end() && it->Statistics.ScanNumber() == scanNumber ? &*it : nullptr;
}

std::string InMemoryRawData::FilterTextOf(const InMemoryScan& scan) {
  // Stored text wins over the filter object, which is asked for its text only when the stored text
  // is empty. With neither, the result is empty.
  if (!scan.FilterText.empty() || !scan.Filter) return scan.FilterText;
  return scan.Filter->ToString();
}

// IRawDataProperties

std::string InMemoryRawData::Path() {
  ValidateOpenFile();
  return file_->Path;
}
std::string InMemoryRawData::FileName() {
  ValidateOpenFile();
  return file_->FileName;
}
Platform::LocalDateTime InMemoryRawData::CreationDate() {
  ValidateOpenFile();
  return file_->CreationDate;
}
std::string InMemoryRawData::CreatorId() {
  ValidateOpenFile();
  return file_->CreatorId;
}
std::shared_ptr<Business::SampleInformation> InMemoryRawData::SampleInformation() {
  ValidateOpenFile();
  // A copy per read, as a file's reader gives: a caller that edits it leaves the file alone.
  return file_->SampleInformation ? file_->SampleInformation->DeepCopy() : nullptr;
}
// Can be asked after Dispose, where it answers false instead of throwing.
bool InMemoryRawData::IsError() { return !disposed_ && file_->IsError; }
bool InMemoryRawData::InAcquisition() {
  ValidateOpenFile();
  return file_->InAcquisition;
}
// Reflects the closed flag alone; no instrument has to be selected for a reader to count as open.
bool InMemoryRawData::IsOpen() { return !disposed_; }

// Closes this reader only. The shared file is left as it is, so other readers over it and
// sequences already handed out keep working, and a second call changes nothing.
void InMemoryRawData::Dispose() { disposed_ = true; }

// IDetectorReaderBase

std::shared_ptr<Business::InstrumentData> InMemoryRawData::GetInstrumentData() {
  const auto& device = RequireDevice("GetInstrumentData");
  // Hands out a clone, or null when the device has no instrument data.
  return device.Instrument ? device.Instrument->Clone() : nullptr;
}

// Finds the scan closest in time and clamps at both ends: a time before the first scan gives the
// first and one after the last gives the last. A device without scans gives -1.
std::int32_t InMemoryRawData::ScanNumberFromRetentionTime(double time) {
  const auto& scans = RequireDevice("ScanNumberFromRetentionTime").Scans;
  if (scans.empty()) return -1;
  auto later = std::lower_bound(scans.begin(), scans.end(), time, [](const InMemoryScan& s, double t) {
    // The search needs start times in ascending order, which is a separate condition from
    // ascending scan numbers.
    return s.Statistics.StartTime() < t;
  });
  if (later == scans.begin()) return scans.front().Statistics.ScanNumber();
  if (later == scans.end()) return scans.back().Statistics.ScanNumber();
  // Stepping back is valid because the first scan was ruled out above. The time now lies between
  // the two neighbours or equals the later one. With scans at 1.0 and 2.0, a time of 1.4 is 0.4
  // from the earlier and 0.6 from the later, so the earlier is chosen.
  auto earlier = later - 1;
  // Exactly halfway maps to the later scan.
  const bool nearerEarlier = time - earlier->Statistics.StartTime() < later->Statistics.StartTime() - time;
  return (nearerEarlier ? earlier : later)->Statistics.ScanNumber();
}

std::shared_ptr<Business::ScanStatistics> InMemoryRawData::GetScanStatsForScanNumber(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetScanStatsForScanNumber");
  // An unknown scan number gives default statistics, not null, so callers can read the result
  // without a check.
  return scan ? scan->Statistics.Clone() : std::make_shared<Business::ScanStatistics>();
}

std::shared_ptr<Business::SegmentedScan> InMemoryRawData::GetSegmentedScanFromScanNumber(
    std::int32_t scanNumber, const std::shared_ptr<Business::ScanStatistics>& stats) {
  // The statistics argument is optional output. It is filled when the scan exists, even if that
  // scan has no segments, and left untouched when the number is unknown.
  const InMemoryScan* scan = FindScan(scanNumber, "GetSegmentedScanFromScanNumber");
  if (!scan) return std::make_shared<Business::SegmentedScan>();
  if (stats) scan->Statistics.CopyTo(stats.get());
  return scan->Segments ? scan->Segments->DeepClone() : std::make_shared<Business::SegmentedScan>();
}

bool InMemoryRawData::IsCentroidScanFromScanNumber(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "IsCentroidScanFromScanNumber");
  // An unknown scan number counts as not centroided.
  return scan && scan->Statistics.IsCentroidScan();
}

// One text per distinct filter, in order of first appearance. Unlike DistinctFilters, this also
// covers scans that have filter text but no filter object.
std::vector<std::string> InMemoryRawData::GetAutoFilters() {
  std::vector<std::string> filters;
  for (const auto& scan : RequireDevice("GetAutoFilters").Scans) AddDistinct(filters, FilterTextOf(scan));
  return filters;
}

std::string InMemoryRawData::GetScanType(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetScanType");
  return scan ? FilterTextOf(*scan) : std::string();
}

double InMemoryRawData::RetentionTimeFromScanNumber(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "RetentionTimeFromScanNumber");
  // An unknown scan number gives 0.0, which a caller cannot tell from a scan that starts at time
  // zero.
  return scan ? scan->Statistics.StartTime() : 0.0;
}

std::shared_ptr<Business::CentroidStream> InMemoryRawData::GetCentroidStream(std::int32_t scanNumber,
                                                                            bool includeReferenceAndExceptionPeaks) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetCentroidStream");
  // An unknown scan and a scan without centroids look the same to the caller: an empty stream, not
  // null.
  if (!scan || !scan->Centroids) return std::make_shared<Business::CentroidStream>();
  // Cloned before the filtering below, which rewrites the stream it works on; the stored peaks
  // must stay complete for a later call that asks for all of them.
  auto stream = scan->Centroids->DeepClone();
  if (includeReferenceAndExceptionPeaks) return stream;
  // Reference and exception peaks are left out unless asked for, as a device does.
  const auto peaks = stream->GetLabelPeaks();
  if (!peaks) return stream;
  std::vector<Business::LabelPeak> kept;
  for (const auto& peak : *peaks) {
    // Either flag is enough to drop a peak. Other flags are masked out, so they do not affect the
    // choice.
    if ((peak.Flag() & (PeakOptions::Reference | PeakOptions::Exception)) == PeakOptions::None) kept.push_back(peak);
  }
  // Equal sizes mean that nothing was dropped, so the clone goes back as it is without its peaks
  // being written again.
  if (kept.size() == peaks->size()) return stream;
  if (kept.empty()) {
    stream->Clear();
  } else {
    stream->SetLabelPeaks(kept);
  }
  return stream;
}

// Looks at each record, so the status log need not be in time order. Returns the index of the
// closest record, or -1 for an empty log.
std::ptrdiff_t InMemoryRawData::NearestStatusRecord(const InMemoryDevice& device, double time) {
  std::ptrdiff_t best = -1;
  for (std::size_t i = 0; i < device.StatusLog.size(); ++i) {
    // The first record is taken unconditionally, since best is still -1. After that the strict
    // comparison keeps the earlier index on a tie: with records at 1.0 and 2.0, a time of 1.5
    // gives index 0, whereas the scan lookup by time resolves a tie towards the later scan.
    if (best < 0 || std::abs(device.StatusLog[i].Time - time) <
                        std::abs(device.StatusLog[static_cast<std::size_t>(best)].Time - time)) {
      best = static_cast<std::ptrdiff_t>(i);
    }
  }
  return best;
}

std::shared_ptr<ILogEntryAccess> InMemoryRawData::GetStatusLogForRetentionTime(double retentionTime) {
  const auto& device = RequireDevice("GetStatusLogForRetentionTime");
  const std::ptrdiff_t nearest = NearestStatusRecord(device, retentionTime);
  // An empty log gives an entry of length 0 without labels, even when the device has a status
  // header.
  if (nearest < 0) return LogEntryOf({}, device.StatusLogHeader);
  return LogEntryOf(device.StatusLog[static_cast<std::size_t>(nearest)].Values, device.StatusLogHeader);
}

std::int32_t InMemoryRawData::GetStatusLogEntriesCount() {
  return static_cast<std::int32_t>(RequireDevice("GetStatusLogEntriesCount").StatusLog.size());
}

std::vector<std::shared_ptr<Business::HeaderItem>> InMemoryRawData::GetStatusLogHeaderInformation() {
  // The list is a copy but its items are the file's own, so a change made to an item through this
  // result is seen by other readers.
  return RequireDevice("GetStatusLogHeaderInformation").StatusLogHeader;
}

std::shared_ptr<Business::StatusLogValues> InMemoryRawData::GetStatusLogValues(std::int32_t statusLogIndex,
                                                                              bool ifFormatted) {
  const auto& device = RequireDevice("GetStatusLogValues");
  // The index is zero-based and follows the stored order of the log. GetSortedStatusLogEntry is
  // the call that counts by time.
  if (statusLogIndex < 0 || static_cast<std::size_t>(statusLogIndex) >= device.StatusLog.size()) {
    throw ArgumentOutOfRangeException("statusLogIndex");
  }
  const auto& record = device.StatusLog[static_cast<std::size_t>(statusLogIndex)];
  auto values = std::make_shared<Business::StatusLogValues>();
  values->SetRetentionTime(record.Time);
  values->SetValues(TextsOf(record.Values, device.StatusLogHeader, ifFormatted));
  return values;
}

std::shared_ptr<ILogEntryAccess> InMemoryRawData::GetTuneData(std::int32_t tuneDataIndex) {
  const auto& device = RequireDevice("GetTuneData");
  // Tune records are addressed by a zero-based index below GetTuneDataCount; anything else throws,
  // as there is no nearest record to fall back on.
  if (tuneDataIndex < 0 || static_cast<std::size_t>(tuneDataIndex) >= device.TuneData.size()) {
    throw ArgumentOutOfRangeException("tuneDataIndex");
  }
  return LogEntryOf(device.TuneData[static_cast<std::size_t>(tuneDataIndex)], device.TuneDataHeader);
}

std::int32_t InMemoryRawData::GetTuneDataCount() {
  return static_cast<std::int32_t>(RequireDevice("GetTuneDataCount").TuneData.size());
}

std::vector<std::shared_ptr<Business::HeaderItem>> InMemoryRawData::GetTuneDataHeaderInformation() {
  return RequireDevice("GetTuneDataHeaderInformation").TuneDataHeader;
}

std::shared_ptr<Business::TuneDataValues> InMemoryRawData::GetTuneDataValues(std::int32_t tuneDataIndex,
                                                                            bool ifFormatted) {
  const auto& device = RequireDevice("GetTuneDataValues");
  if (tuneDataIndex < 0 || static_cast<std::size_t>(tuneDataIndex) >= device.TuneData.size()) {
    throw ArgumentOutOfRangeException("tuneDataIndex");
  }
  auto values = std::make_shared<Business::TuneDataValues>();
  // The ID is the requested index, which lets a caller match the values to their record later.
  values->SetID(tuneDataIndex);
  // With ifFormatted false the header is ignored and the values appear in their plain text form.
  values->SetValues(
      TextsOf(device.TuneData[static_cast<std::size_t>(tuneDataIndex)], device.TuneDataHeader, ifFormatted));
  return values;
}

std::shared_ptr<IChromatogramData> InMemoryRawData::GetChromatogramData(
    const std::vector<std::shared_ptr<IChromatogramSettings>>& /*settings*/, std::int32_t /*startScan*/,
    std::int32_t /*endScan*/) {
  // Still demands an open reader and a selected device, so misuse throws as it does elsewhere. The
  // settings are ignored and the result is null; in-memory traces come from GetChromatogramDataEx.
  RequireDevice("GetChromatogramData");
  return nullptr;
}

std::shared_ptr<IChromatogramData> InMemoryRawData::GetChromatogramData(
    const std::vector<std::shared_ptr<IChromatogramSettings>>& /*settings*/, std::int32_t /*startScan*/,
    std::int32_t /*endScan*/, const std::shared_ptr<Business::MassOptions>& /*toleranceOptions*/) {
  // Same behaviour as the overload without mass options, which are ignored as well.
  RequireDevice("GetChromatogramData");
  return nullptr;
}

std::vector<std::shared_ptr<Business::HeaderItem>> InMemoryRawData::GetTrailerExtraHeaderInformation() {
  return RequireDevice("GetTrailerExtraHeaderInformation").TrailerExtraHeader;
}

std::vector<std::string> InMemoryRawData::GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetTrailerExtraValues");
  // An unknown scan gives an empty list, the same answer as a scan without trailer values.
  if (!scan) return {};
  return TextsOf(scan->TrailerExtra, RequireDevice("GetTrailerExtraValues").TrailerExtraHeader, ifFormatted);
}

std::shared_ptr<ILogEntryAccess> InMemoryRawData::GetTrailerExtraInformation(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetTrailerExtraInformation");
  const auto& header = RequireDevice("GetTrailerExtraInformation").TrailerExtraHeader;
  // The header belongs to the device and the values to the scan. An unknown scan gives an entry of
  // length 0, not null.
  return LogEntryOf(scan ? scan->TrailerExtra : std::vector<DynamicValue>(), header);
}

std::vector<std::vector<std::string>> InMemoryRawData::GetSegmentEventTable() {
  std::vector<std::vector<std::string>> table;
  const auto& events = RequireDevice("GetSegmentEventTable").ScanEventTable;
  // A device without an event table gives no rows at all.
  if (!events) return table;
  for (int segment = 0; segment < events->Segments(); ++segment) {
    // The row is added before its events are read, so a segment without events still has an empty
    // row and row numbers stay equal to segment numbers.
    auto& texts = table.emplace_back();
    for (int e = 0; e < events->GetEventCount(segment); ++e) {
      auto event = events->GetEvent(segment, e);
      // A null event becomes empty text so that later events keep their column.
      texts.push_back(event ? event->ToString() : std::string());
    }
  }
  return table;
}

// IRawData

std::shared_ptr<IRunHeaderAccess> InMemoryRawData::RunHeader() {
  // Builds a fresh header from the scans as they are now. Later edits to the file do not reach it,
  // and changes a caller makes to it do not reach the file.
  const auto& device = RequireDevice("RunHeader");
  const RunValues values(device);
  auto header = std::make_shared<Business::RunHeader>();
  header->SetFirstSpectrum(values.first);
  header->SetLastSpectrum(values.last);
  header->SetStartTime(values.startTime);
  header->SetEndTime(values.endTime);
  header->SetLowMass(values.lowMass);
  header->SetHighMass(values.highMass);
  header->SetMassResolution(device.MassResolution);
  header->SetExpectedRuntime(device.ExpectedRunTime);
  header->SetMaxIntegratedIntensity(values.maxIntegratedIntensity);
  // The setter receives a 32-bit integer, and converting a larger double to that type is
  // undefined, so the value is capped first: 3e9 becomes 2147483647. The fraction is cut off as
  // well. RunHeaderEx reports the same maximum as an unchanged double.
  header->SetMaxIntensity(static_cast<std::int32_t>(std::min(values.maxIntensity, 2147483647.0)));
  header->SetToleranceUnit(device.ToleranceUnit);
  return header;
}

std::int32_t InMemoryRawData::InstrumentMethodsCount() {
  ValidateOpenFile();
  return static_cast<std::int32_t>(file_->InstrumentMethods.size());
}

std::string InMemoryRawData::GetInstrumentMethod(std::int32_t index) {
  ValidateOpenFile();
  // The two ends are treated differently: a negative index throws, while one past the last method
  // gives empty text. With 2 methods, index 2 returns an empty string.
  if (index < 0) throw ArgumentOutOfRangeException("index");
  return static_cast<std::size_t>(index) < file_->InstrumentMethods.size()
             ? file_->InstrumentMethods[static_cast<std::size_t>(index)]
             : std::string();
}

// Selects the n-th device of a type, counting from 1 among devices of that type. For devices MS,
// another type, MS, asking for MS number 2 picks position 2 in the file's list. Later calls use
// the stored position and do not search again.
void InMemoryRawData::SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) {
  if (instrumentIndex <= 0) throw ArgumentOutOfRangeException("instrumentIndex", "Instrument index must be >= 1");
  // Choosing the current instrument again keeps the stored position and skips the search.
  if (instrumentIndex == selectedIndex_ && instrumentType == selectedType_) return;
  ValidateOpenFile();
  std::int32_t seen = 0;
  for (std::size_t i = 0; i < file_->Devices.size(); ++i) {
    // The order of the conditions matters: the counter goes up only after the type has matched, so
    // other devices are not counted.
    if (file_->Devices[i].Type == instrumentType && ++seen == instrumentIndex) {
      selectedIndex_ = instrumentIndex;
      selectedType_ = instrumentType;
      selectedPosition_ = static_cast<std::ptrdiff_t>(i);
      return;
    }
  }
  // Reached without touching the three selection members, so a failed request leaves the earlier
  // selection in force.
  throw ArgumentOutOfRangeException("instrumentIndex", "Instrument index not available for requested device");
}

// A stored setting that GetDetectorReader also passes on to the reader it creates.
// GetCentroidStream does not consult it and goes by its own argument.
bool InMemoryRawData::IncludeReferenceAndExceptionData() { return includeReferenceAndExceptionData_; }
void InMemoryRawData::SetIncludeReferenceAndExceptionData(bool value) { includeReferenceAndExceptionData_ = value; }

Business::InstrumentSelection InMemoryRawData::SelectedInstrument() {
  ValidateOpenFile();
  // With nothing selected this answers with index -1 and no device type instead of throwing, so
  // callers can test for a selection.
  if (selectedPosition_ < 0) return Business::InstrumentSelection(-1, Device::None);
  return Business::InstrumentSelection(selectedIndex_, selectedType_);
}

// Counts devices of all types and needs no selection, so it can be used before SelectInstrument.
std::int32_t InMemoryRawData::InstrumentCount() {
  ValidateOpenFile();
  return static_cast<std::int32_t>(file_->Devices.size());
}

// The result is also the highest index SelectInstrument accepts for this type; zero means that the
// type cannot be selected.
std::int32_t InMemoryRawData::GetInstrumentCountOfType(Device type) {
  ValidateOpenFile();
  return static_cast<std::int32_t>(std::count_if(file_->Devices.begin(), file_->Devices.end(),
                                                 [type](const InMemoryDevice& d) { return d.Type == type; }));
}

// The index is zero-based and runs over all devices, unlike SelectInstrument, which counts from 1
// within one type.
Device InMemoryRawData::GetInstrumentType(std::int32_t index) {
  ValidateOpenFile();
  if (index < 0 || static_cast<std::size_t>(index) >= file_->Devices.size()) {
    throw ArgumentOutOfRangeException("index");
  }
  return file_->Devices[static_cast<std::size_t>(index)].Type;
}

std::vector<std::string> InMemoryRawData::GetAllInstrumentNamesFromInstrumentMethod() {
  ValidateOpenFile();
  return file_->InstrumentNames;
}

// There is nothing to reload, since reads go to the shared file object directly. The result just
// tells whether the reader is still open.
bool InMemoryRawData::RefreshViewOfFile() { return !disposed_; }

// IRawCache

void InMemoryRawData::SetCaching(RawCacheItem /*item*/, std::int32_t /*limit*/, bool /*useCloning*/) {}
void InMemoryRawData::ClearCache(RawCacheItem /*item*/) {}
std::int32_t InMemoryRawData::Cached(RawCacheItem /*item*/) { return 0; }

// ISimplifiedScanReader

std::shared_ptr<ISimpleScanAccess> InMemoryRawData::GetSimplifiedScan(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetSimplifiedScan");
  // An unknown scan or one without segments gives a scan with two empty arrays, so callers can
  // loop over the result without a null check.
  if (!scan || !scan->Segments)
    return std::make_shared<Business::SimpleScan>(MakeSharedArray<double>(), MakeSharedArray<double>());
  return std::make_shared<Business::SimpleScan>(CopySharedArray(scan->Segments->Positions()),
                                                CopySharedArray(scan->Segments->Intensities()));
}

std::shared_ptr<ISimpleScanAccess> InMemoryRawData::GetSimplifiedCentroids(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetSimplifiedCentroids");
  // Follows the same rule as GetSimplifiedScan, but reads the centroids. Reference and exception
  // peaks are not filtered out here as they can be in GetCentroidStream.
  if (!scan || !scan->Centroids)
    return std::make_shared<Business::SimpleScan>(MakeSharedArray<double>(), MakeSharedArray<double>());
  return std::make_shared<Business::SimpleScan>(CopySharedArray(scan->Centroids->Masses()),
                                                CopySharedArray(scan->Centroids->Intensities()));
}

std::vector<std::shared_ptr<IScanEvent>> InMemoryRawData::GetScanEvents(std::int32_t firstScanNumber,
                                                                       std::int32_t lastScanNumber) {
  std::vector<std::shared_ptr<IScanEvent>> events;
  for (const auto& scan : RequireDevice("GetScanEvents").Scans) {
    // Null events are added too, so the result has one entry per stored scan in the range. Numbers
    // that the device skips get no entry, so an index cannot simply be turned into firstScanNumber
    // plus index.
    if (InRange(scan.Statistics.ScanNumber(), firstScanNumber, lastScanNumber)) events.push_back(scan.Event);
  }
  return events;
}

// IDetectorReaderPlus

std::shared_ptr<IRunHeader> InMemoryRawData::RunHeaderEx() {
  // Unlike RunHeader, the result carries the log, tune and trailer counts and the acquisition
  // state of the file.
  return std::make_shared<InMemoryRunHeader>(RequireDevice("RunHeaderEx"), file_->InAcquisition);
}

// Two filter objects count as the same when their texts are equal; the one from the earliest scan
// represents them. The objects returned are those stored in the file.
std::vector<std::shared_ptr<IScanFilter>> InMemoryRawData::DistinctFilters(std::int32_t startScan,
                                                                          std::int32_t endScan) {
  std::vector<std::shared_ptr<IScanFilter>> filters;
  std::vector<std::string> seen;
  for (const auto& scan : RequireDevice("GetFilters").Scans) {
    // A scan without a filter object is passed over even if it has filter text, as there would be
    // no object to return.
    if (!scan.Filter || !InRange(scan.Statistics.ScanNumber(), startScan, endScan)) continue;
    const std::string text = FilterTextOf(scan);
    if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
    seen.push_back(text);
    filters.push_back(scan.Filter);
  }
  return filters;
}

std::vector<std::shared_ptr<IScanFilter>> InMemoryRawData::GetFilters() {
  // The widest integer range takes in all scan numbers, so the range test lets each scan through.
  return DistinctFilters(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::vector<std::shared_ptr<IScanFilter>> InMemoryRawData::GetFiltersForScanRange(std::int32_t startScan,
                                                                                 std::int32_t endScan) {
  return DistinctFilters(startScan, endScan);
}

std::shared_ptr<IScanFilter> InMemoryRawData::GetFilterForScanNumber(std::int32_t scan) {
  const InMemoryScan* found = FindScan(scan, "GetFilterForScanNumber");
  // Null covers both an unknown scan and a scan without a filter object.
  return found ? found->Filter : nullptr;
}

std::shared_ptr<IScanFilter> InMemoryRawData::GetFilterFromString(const std::string& filter) {
  // Uses the selected device's own mass precision, so the same text can be parsed differently
  // after another instrument is selected.
  return GetFilterFromString(filter, RequireDevice("GetFilterFromString").FilterMassPrecision);
}

std::shared_ptr<IScanFilter> InMemoryRawData::CreateFilterFromScanEvent(const std::shared_ptr<IScanEvent>& scanEvent) {
  const auto& device = RequireDevice("CreateFilterFromScanEvent");
  // The device is required before this check, so a missing selection throws even when the event is
  // null.
  if (!scanEvent || !file_->FilterParser) return nullptr;
  // The event is converted by way of its text: it is written out and then parsed like a filter
  // that a user typed.
  return file_->FilterParser(scanEvent->ToString(), device.FilterMassPrecision);
}

std::shared_ptr<IScanFilter> InMemoryRawData::GetFilterFromString(const std::string& filter, std::int32_t precision) {
  RequireDevice("GetFilterFromString");
  // Parsing is left to a function that the test puts into the file. Without one the result is null
  // for any text.
  return file_->FilterParser ? file_->FilterParser(filter, precision) : nullptr;
}

Corvane::Data::LazySequence<std::int32_t> InMemoryRawData::MatchingScans(const std::shared_ptr<IScanFilter>& filter,
                                                                        double startTime, double endTime) {
  // Checked here and not inside the walk, so a closed reader or a missing selection throws at the
  // call and not at the first step of a loop.
  RequireDevice("GetFilteredScanEnumerator");
  // Matching compares texts, so the filter object is not needed later. A null filter, or one whose
  // text is empty, matches each scan in the time range.
  const std::string wanted = filter ? filter->ToString() : std::string();
  // The walk reads the file as it is when the walk starts.
  return Corvane::Data::LazySequence<std::int32_t>([file = file_, position = selectedPosition_, wanted, startTime,
                                                    endTime] {
    // The walk's place lives in this inner lambda, so each start of the sequence gets its own
    // counter beginning at scan 0.
    return [file, position, wanted, startTime, endTime, next = std::size_t{0}]() mutable
           -> std::optional<std::int32_t> {
      // The position was valid at the call, but the walk runs later and the device list may have
      // shrunk by then; the walk then ends instead of reading past the list.
      if (static_cast<std::size_t>(position) >= file->Devices.size()) return std::nullopt;
      const auto& scans = file->Devices[static_cast<std::size_t>(position)].Scans;
      while (next < scans.size()) {
        // The counter advances before the tests, so a rejected scan is not looked at twice and the
        // next step continues after a returned one.
        const auto& scan = scans[next++];
        const double time = scan.Statistics.StartTime();
        // Both time limits are inclusive. A scan past the end time is skipped without ending the
        // walk, so this test does not depend on time order.
        if (time < startTime || time > endTime) continue;
        if (wanted.empty() || FilterTextOf(scan) == wanted) return scan.Statistics.ScanNumber();
      }
      return std::nullopt;
    };
  });
}

std::shared_ptr<IFilteredScanIterator> InMemoryRawData::GetFilteredScanIterator(
    const std::shared_ptr<IScanFilter>& filter) {
  std::vector<std::int32_t> scans;
  // Runs the whole sequence at once into a fixed list, so scans added to the file later are not
  // seen by the iterator. The list inherits the ascending order of the device's scans, which the
  // iterator's searches require.
  for (std::int32_t scan : GetFilteredScanEnumerator(filter)) scans.push_back(scan);
  return std::make_shared<FilteredScanIterator>(filter ? filter->ToString() : std::string(), std::move(scans));
}

Corvane::Data::LazySequence<std::int32_t> InMemoryRawData::GetFilteredScanEnumerator(
    const std::shared_ptr<IScanFilter>& filter) {
  // Infinite limits switch the time test off, so the filter text alone decides.
  return MatchingScans(filter, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

Corvane::Data::LazySequence<std::int32_t> InMemoryRawData::GetFilteredScanEnumeratorOverTime(
    const std::shared_ptr<IScanFilter>& filter, double startTime, double endTime) {
  return MatchingScans(filter, startTime, endTime);
}

std::shared_ptr<IScanEvents> InMemoryRawData::ScanEvents() { return RequireDevice("ScanEvents").ScanEventTable; }

std::vector<std::string> InMemoryRawData::UserLabel() {
  ValidateOpenFile();
  // The result has five labels whatever the file holds: two stored labels are followed by three
  // empty ones, and a sixth stored label is left out.
  std::vector<std::string> labels(5);
  for (std::size_t i = 0; i < labels.size() && i < file_->UserLabels.size(); ++i) labels[i] = file_->UserLabels[i];
  return labels;
}

std::shared_ptr<IScanEvent> InMemoryRawData::GetScanEventForScanNumber(std::int32_t scan) {
  const InMemoryScan* found = FindScan(scan, "GetScanEventForScanNumber");
  return found ? found->Event : nullptr;
}

std::string InMemoryRawData::GetScanEventStringForScanNumber(std::int32_t scan) {
  auto event = GetScanEventForScanNumber(scan);
  // Empty text stands for an unknown scan as well as for a scan without an event.
  return event ? event->ToString() : std::string();
}

std::shared_ptr<IErrorLogEntry> InMemoryRawData::GetErrorLogItem(std::int32_t index) {
  const auto& log = RequireDevice("GetErrorLogItem").ErrorLog;
  if (index < 0 || static_cast<std::size_t>(index) >= log.size()) throw ArgumentOutOfRangeException("index");
  // The entry receives a copy of the log record and does not depend on the reader afterwards.
  return std::make_shared<ErrorLogEntry>(log[static_cast<std::size_t>(index)]);
}

// Lists the numeric status fields with their position in the full header. If only items 1 and 3
// are numeric, the pairs carry 1 and 3, not 0 and 1; that number is what GetStatusLogAtPosition
// takes.
std::vector<std::pair<std::string, std::int32_t>> InMemoryRawData::StatusLogPlottableData() {
  std::vector<std::pair<std::string, std::int32_t>> fields;
  const auto& header = RequireDevice("StatusLogPlottableData").StatusLogHeader;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] && header[i]->IsNumeric()) fields.emplace_back(header[i]->Label(), static_cast<std::int32_t>(i));
  }
  return fields;
}

std::shared_ptr<ISingleValueStatusLog> InMemoryRawData::GetStatusLogAtPosition(std::int32_t position) {
  std::vector<double> times;
  std::vector<std::string> values;
  const auto& device = RequireDevice("GetStatusLogAtPosition");
  for (const auto& record : device.StatusLog) {
    // Records too short to have this field are skipped in both lists, so the result can have fewer
    // points than the log. A negative position gives empty lists, not an exception.
    if (position >= 0 && static_cast<std::size_t>(position) < record.Values.size()) {
      times.push_back(record.Time);
      values.push_back(TextOf(record.Values[static_cast<std::size_t>(position)], device.StatusLogHeader,
                              static_cast<std::size_t>(position), true));
    }
  }
  return std::make_shared<SingleValueStatusLog>(std::move(times), std::move(values));
}

std::shared_ptr<IScanDependents> InMemoryRawData::GetScanDependents(std::int32_t /*scanNumber*/,
                                                                   std::int32_t /*filterPrecisionDecimals*/) {
  RequireDevice("GetScanDependents");
  return nullptr;
}

std::vector<std::string> InMemoryRawData::GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) {
  std::vector<std::string> names;
  for (const auto& scan : RequireDevice("GetCompoundNames").Scans) {
    // The event check comes first because the name is read from it. Names keep their order of
    // first appearance, and empty names are left out.
    if (scan.Event && InRange(scan.Statistics.ScanNumber(), startScan, endScan)) AddDistinct(names, scan.Event->Name());
  }
  return names;
}

std::vector<std::string> InMemoryRawData::GetCompoundNames() {
  return GetCompoundNamesForScanRange(std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
}

// Restricts by exact filter text instead of by scan range; an empty text lets scans of all filters
// through.
std::vector<std::string> InMemoryRawData::GetCompoundNames(const std::string& scanFilter) {
  std::vector<std::string> names;
  for (const auto& scan : RequireDevice("GetCompoundNames").Scans) {
    if (scan.Event && (scanFilter.empty() || FilterTextOf(scan) == scanFilter)) AddDistinct(names, scan.Event->Name());
  }
  return names;
}

std::vector<std::string> InMemoryRawData::GetScanFiltersFromCompoundName(const std::string& compoundName) {
  std::vector<std::string> filters;
  for (const auto& scan : RequireDevice("GetScanFiltersFromCompoundName").Scans) {
    // The name must match exactly. The result holds the distinct filter texts of the matching
    // scans, including text from scans without a filter object.
    if (scan.Event && scan.Event->Name() == compoundName) AddDistinct(filters, FilterTextOf(scan));
  }
  return filters;
}

std::vector<std::vector<std::string>> InMemoryRawData::GetScanFiltersFromCompoundNames(
    const std::vector<std::string>& compoundNames) {
  std::vector<std::vector<std::string>> filters;
  // One list per requested name in the order given, so results can be matched by index. An unknown
  // name gives an empty list, and a repeated name repeats its list.
  for (const auto& name : compoundNames) filters.push_back(GetScanFiltersFromCompoundName(name));
  return filters;
}

std::shared_ptr<IChromatogramDataPlus> InMemoryRawData::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& /*toleranceOptions*/) {
  // TIC traces only: one point per scan of the range (-1 for either end: the whole device)
  // whose filter text equals the trace's filter (empty: every scan), or, when the trace names
  // compounds, whose scan event carries one of those names.
  const auto& device = RequireDevice("GetChromatogramDataEx");
  std::vector<std::shared_ptr<Business::ChromatogramSignal>> signals;
  for (const auto& trace : settings) {
    // Each trace is checked when its turn comes, and a bad one ends the call with an exception, so
    // no partial result is returned.
    if (!trace) throw ArgumentNullException("settings");
    if (trace->Trace() != Business::TraceType::TIC) throw NotSupportedException("Only TIC traces are generated");
    // Created anew for each trace: the three arrays grow in step and describe the same points by
    // time, intensity and scan number.
    auto times = MakeSharedArray<double>();
    auto intensities = MakeSharedArray<double>();
    auto scans = MakeSharedArray<std::int32_t>();
    const auto& names = trace->CompoundNames();
    for (const auto& scan : device.Scans) {
      const std::int32_t number = scan.Statistics.ScanNumber();
      // Each end is open on its own when it is -1. A start of 3 with an end of -1 takes scan 3 and
      // all later ones.
      if ((startScan != -1 && number < startScan) || (endScan != -1 && number > endScan)) continue;
      const bool selected =
          names.empty() ? trace->Filter().empty() || FilterTextOf(scan) == trace->Filter()
                        : scan.Event && std::find(names.begin(), names.end(), scan.Event->Name()) != names.end();
      if (!selected) continue;
      times->push_back(scan.Statistics.StartTime());
      intensities->push_back(scan.Statistics.TIC());
      scans->push_back(number);
    }
    // Added even when no scan was selected, so the signals line up with the settings by index.
    signals.push_back(std::make_shared<Business::ChromatogramSignal>(times, intensities, scans));
  }
  return Business::ChromatogramSignal::ToChromatogramDataPlus(signals);
}

std::shared_ptr<IChromatogramDataPlus> InMemoryRawData::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan) {
  return GetChromatogramDataEx(settings, startScan, endScan, nullptr);
}

bool InMemoryRawData::TestScan(std::int32_t scan, const std::string& filter) {
  const InMemoryScan* found = FindScan(scan, "TestScan");
  // An unknown scan fails the test even with an empty filter, which otherwise accepts any scan.
  return found && (filter.empty() || FilterTextOf(*found) == filter);
}

DynamicValue InMemoryRawData::GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetTrailerExtraValue");
  // Asking for a single value throws on an unknown scan, because there is no value to return. The
  // calls that return all trailer values give an empty list instead.
  if (!scan) throw ArgumentOutOfRangeException("scanNumber");
  if (field < 0 || static_cast<std::size_t>(field) >= scan->TrailerExtra.size()) {
    throw ArgumentOutOfRangeException("field");
  }
  return scan->TrailerExtra[static_cast<std::size_t>(field)];
}

// Returns the typed values as stored, where the overload with a formatting argument returns texts.
std::vector<DynamicValue> InMemoryRawData::GetTrailerExtraValues(std::int32_t scanNumber) {
  const InMemoryScan* scan = FindScan(scanNumber, "GetTrailerExtraValues");
  return scan ? scan->TrailerExtra : std::vector<DynamicValue>();
}

std::vector<DynamicValue> InMemoryRawData::GetTuneDataValues(std::int32_t index) {
  const auto& tune = RequireDevice("GetTuneDataValues").TuneData;
  if (index < 0 || static_cast<std::size_t>(index) >= tune.size()) throw ArgumentOutOfRangeException("index");
  // Typed values without labels or formatting; the overload with a formatting argument gives the
  // texts of the same record.
  return tune[static_cast<std::size_t>(index)];
}

// The argument's type picks the overload: an integer is a zero-based index into the log, a double
// is a retention time. GetStatusLogEntry(2) takes the third record, and GetStatusLogEntry(2.0) the
// one nearest to time 2.
std::shared_ptr<IStatusLogEntry> InMemoryRawData::GetStatusLogEntry(std::int32_t index) {
  const auto& log = RequireDevice("GetStatusLogEntry").StatusLog;
  if (index < 0 || static_cast<std::size_t>(index) >= log.size()) throw ArgumentOutOfRangeException("index");
  return std::make_shared<StatusLogEntry>(log[static_cast<std::size_t>(index)]);
}

std::shared_ptr<IStatusLogEntry> InMemoryRawData::GetStatusLogEntry(double retentionTime) {
  const auto& device = RequireDevice("GetStatusLogEntry");
  const std::ptrdiff_t nearest = NearestStatusRecord(device, retentionTime);
  // An empty log gives an entry without values that echoes the requested time, narrowed to float,
  // so callers need no null check.
  if (nearest < 0) return std::make_shared<StatusLogEntry>(InMemoryStatusRecord{static_cast<float>(retentionTime), {}});
  return std::make_shared<StatusLogEntry>(device.StatusLog[static_cast<std::size_t>(nearest)]);
}

std::shared_ptr<IAdvancedPacketData> InMemoryRawData::GetAdvancedPacketData(std::int32_t /*scanNumber*/) {
  RequireDevice("GetAdvancedPacketData");
  return nullptr;
}

std::vector<std::shared_ptr<IScanFilter>> InMemoryRawData::GetAccurateFiltersForScanRange(
    std::int32_t startScan, std::int32_t endScan, FilterPrecisionMode /*mode*/, std::int32_t /*decimalPlaces*/) {
  // -1 for both ends stands for the whole device. The precision mode and the number of decimals
  // are ignored, so the filters are those GetFilters would return.
  if (startScan == -1 && endScan == -1) return GetFilters();
  return GetFiltersForScanRange(startScan, endScan);
}

// IRawDataPlus

std::shared_ptr<IFileHeader> InMemoryRawData::FileHeader() {
  ValidateOpenFile();
  return file_->FileHeader;
}
// Can be asked after Dispose, where it gives null, in line with IsError answering false.
std::shared_ptr<IFileError> InMemoryRawData::FileError() { return disposed_ ? nullptr : file_->FileError; }
std::shared_ptr<IAutoSamplerInformation> InMemoryRawData::AutoSamplerInformation() {
  ValidateOpenFile();
  return file_->AutoSamplerInformation;
}
bool InMemoryRawData::HasInstrumentMethod() {
  ValidateOpenFile();
  return !file_->InstrumentMethods.empty();
}
// Looks through the whole file's device list, so it needs an open reader but no selected
// instrument.
bool InMemoryRawData::HasMsData() { return GetInstrumentCountOfType(Device::MS) != 0; }
std::vector<std::string> InMemoryRawData::GetAllInstrumentFriendlyNamesFromInstrumentMethod() {
  ValidateOpenFile();
  return file_->InstrumentFriendlyNames;
}
bool InMemoryRawData::ExportInstrumentMethod(const std::string& /*methodFilePath*/, bool /*forceOverwrite*/) {
  ValidateOpenFile();
  // Nothing is written to the given path, and false tells the caller so.
  return false;
}
std::string InMemoryRawData::ComputerName() {
  ValidateOpenFile();
  return file_->ComputerName;
}

// IRawDataExtensions

SharedArray<std::uint8_t> InMemoryRawData::GetAdditionalScanData(std::int32_t /*scan*/) {
  RequireDevice("GetAdditionalScanData");
  // The answer is an empty array, whereas GetExtendedScanData below answers with null; callers
  // must handle the two differently.
  return MakeSharedArray<std::uint8_t>();
}

std::shared_ptr<IExtendedScanData> InMemoryRawData::GetExtendedScanData(std::int32_t /*scan*/) {
  RequireDevice("GetExtendedScanData");
  return nullptr;
}

std::shared_ptr<IStatusLogEntry> InMemoryRawData::GetSortedStatusLogEntry(std::int32_t index) {
  // A copy on purpose: the sort below would otherwise reorder the file's own log and change what
  // GetStatusLogEntry returns for an index.
  auto log = RequireDevice("GetSortedStatusLogEntry").StatusLog;
  if (index < 0 || static_cast<std::size_t>(index) >= log.size()) throw ArgumentOutOfRangeException("index");
  // The stable sort keeps records with equal times in their stored order. For times 3, 1 and 2,
  // index 0 gives the record at 1 and index 2 the one at 3.
  std::stable_sort(log.begin(), log.end(),
                   [](const InMemoryStatusRecord& a, const InMemoryStatusRecord& b) { return a.Time < b.Time; });
  return std::make_shared<StatusLogEntry>(log[static_cast<std::size_t>(index)]);
}

// IRawDataExtended

std::shared_ptr<IDetectorReader> InMemoryRawData::GetDetectorReader(
    const Business::IInstrumentSelectionAccess& detector, bool includeReferenceAndExceptionPeaks) {
  ValidateOpenFile();
  // A second reader over the same file with a selection of its own, so this reader's selected
  // instrument does not change. If the file has no such detector, SelectInstrument throws and no
  // reader is returned.
  auto reader = std::make_shared<InMemoryRawData>(file_);
  reader->SelectInstrument(detector.DeviceType(), detector.InstrumentIndex());
  reader->SetIncludeReferenceAndExceptionData(includeReferenceAndExceptionPeaks);
  return reader;
}

// IDetectorReader

SharedArray<std::uint8_t> InMemoryRawData::ReadScanBinaryData(std::int32_t /*scan*/) {
  RequireDevice("ReadScanBinaryData");
  return MakeSharedArray<std::uint8_t>();
}

std::shared_ptr<IEncodedScan> InMemoryRawData::ReadEncodedScan(std::int32_t /*scan*/) {
  RequireDevice("ReadEncodedScan");
  // No encoded form exists for in-memory scans, so callers get null once the device check has
  // passed.
  return nullptr;
}

std::shared_ptr<IRawDataExtended> InMemoryThreadManager::CreateThreadAccessor() {
  // Without a file the answer is null; the reader's constructor would throw on it.
  if (!file_) return nullptr;
  // Each call creates a separate reader, so threads do not share a selection or a closed flag, and
  // each must select its instrument first. The file behind them is shared without a lock, so a
  // test must finish changing it before threads read.
  return std::make_shared<InMemoryRawData>(file_);
}

}  // namespace VelmorPexton::Testing
