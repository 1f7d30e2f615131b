// Scan events and filters of the selected device: the event of a scan, filter texts, the
// distinct filters and their compound names.
#include "devices/access/RawFileAccessBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/BusinessExceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/SimpleScan.h"
#include "devices/access/chromatograms/SimpleDetectorChromatogramBuilder.h"
#include "devices/adapters/CentroidStreamFactory.h"
#include "devices/adapters/InstrumentDataConverter.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/adapters/WrappedRecords.h"
#include "devices/adapters/WrappedRunHeader.h"
#include "devices/adapters/WrappedScanStatistics.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"
#include "devices/uv/UvDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterStringParser.h"
#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;
namespace DB = Data::Business;
using Facade::Constants::VirtualDeviceTypes;

namespace {

// The event of a scan of one device; an empty event where it has none.
std::shared_ptr<DI::IScanEvent> ScanEventOf(DataModel::MassSpecDevice& ms, std::int32_t scan) {
  if (auto event = ms.GetScanEvent(scan)) return event;
  return std::make_shared<StructWrappers::Scan::ScanEvent>();
}

}  // namespace

// ---- scan events and filters ----

std::shared_ptr<StructWrappers::Scan::FilterScanEvent> RawFileAccessBase::FilterScanEventForScan(
    std::int32_t scanNum, DataModel::MassSpecDevice& massSpecDevice) {
  return FilterScanEventOf(*massSpecDevice.GetScanEvent(scanNum));
}

std::shared_ptr<StructWrappers::Scan::FilterScanEvent> RawFileAccessBase::FilterScanEventOf(
    const StructWrappers::Scan::ScanEvent& event) {
  // A new editor is made on every call, so two filters made from the same event can be changed
  // independently. The arrays are copied into it in a step of their own.
  auto editor = std::make_shared<StructWrappers::Scan::ScanEventEditor>(event);
  event.CopyArrays(*editor);
  // The filter keeps its editor alive; the device's event is never touched.
  return std::make_shared<StructWrappers::Scan::FilterScanEvent>(
      StructWrappers::Scan::ScanEvent::MirevoView(std::shared_ptr<const StructWrappers::Scan::ScanEvent>(editor)), true);
}

std::shared_ptr<DI::IScanEvent> RawFileAccessBase::GetScanEventForScanNumber(std::int32_t scan) {
  // The device pointer is a temporary that lives until the whole expression has been evaluated, so
  // the reference passed on stays valid during the call.
  return ScanEventOf(*RequireMassSpec("GetScanEventForScanNumber"), scan);
}

std::string RawFileAccessBase::GetScanEventStringForScanNumber(std::int32_t scan) {
  return ScanEventOf(*RequireMassSpec("GetScanEventForScanNumber"), scan)->ToString();
}

// Returns one event per scan for the inclusive range, so that element i belongs to scan first + i.
// Either limit may be -1 for the device's own.
std::vector<std::shared_ptr<DI::IScanEvent>> RawFileAccessBase::GetScanEvents(std::int32_t first, std::int32_t last) {
  const auto ms = RequireMassSpec("GetScanEvents");
  const auto header = RawFileLoaderHelper::GetDeviceRunHeader(
      Manager, rawFileLoader_ ? rawFileLoader_->Id() : Platform::Guid(), ms);
  if (!header) throw DB::NoSelectedMsDeviceException("GetScanEvents");
  // An empty device answers with an empty list before the limits are looked at, so no limits can
  // make it throw.
  if (header->LastSpectrum() <= 0) return {};
  // Limits of -1 are the run header's own, taken unchecked: a damaged pair may form no range,
  // or one wider than any count of scans.
  const std::int64_t count = FixScanLimits(header->FirstSpectrum(), header->LastSpectrum(), first, last)
                                 ? static_cast<std::int64_t>(last) - first + 1
                                 : -1;
  // The value -1 also marks limits that were refused. A header pair of 11 and 10 gives a count of
  // 0 and passes as an empty list, while 12 and 10 gives -1 and throws. The count is worked out in
  // 64 bits so that extreme pairs cannot overflow before this test.
  if (count < 0 || count > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException("firstScanNumber", "First scan must not be above Last scan");
  }
  // The full size is set up front, so the tasks write to separate elements of a vector that never
  // reallocates and need no lock.
  std::vector<std::shared_ptr<DI::IScanEvent>> result(static_cast<std::size_t>(count));
  // Each task fills its own slots; the first failure reaches the caller when all have ended.
  tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, count), [&](const tbb::blocked_range<std::int64_t>& r) {
    for (std::int64_t i = r.begin(); i != r.end(); ++i) {
      // The sum is formed in 64 bits and is at most last, so the cast back to 32 bits loses
      // nothing.
      result[static_cast<std::size_t>(i)] = ScanEventOf(*ms, static_cast<std::int32_t>(first + i));
    }
  });
  return result;
}

// Replaces limits of -1 with the header's and tells whether the pair can be used. With scans 1 to
// 100, (-1, -1) becomes 1 to 100 and (30, -1) becomes 30 to 100; (0, 20) and (30, 120) are
// refused. The arguments may already have changed when it returns false: (-1, 120) leaves the
// start at 1.
bool RawFileAccessBase::FixScanLimits(std::int32_t firstSpectrum, std::int32_t lastSpectrum, std::int32_t& startScan,
                                      std::int32_t& endScan) {
  if (startScan == -1) {
    startScan = firstSpectrum;
    if (endScan == -1) {
      endScan = lastSpectrum;
      // This pair skips the tests below, so success here does not prove that the start is at or
      // before the end.
      return true;
    }
  } else {
    if (lastSpectrum < startScan) return false;
    if (endScan == -1) endScan = lastSpectrum;
  }
  // Only zero and negative starts are refused, not those below the first scan. With scans 5 to
  // 100, a start of 3 is accepted, so code that looks up data for the start must raise it to the
  // first scan itself.
  if (startScan <= 0) return false;
  return startScan <= endScan && endScan <= lastSpectrum;
}

std::shared_ptr<DI::IScanEvents> RawFileAccessBase::ScanEvents() {
  return std::make_shared<DataModel::WrappedScanEvents>(*RequireMassSpec("ScanEvents"));
}

std::vector<std::vector<std::string>> RawFileAccessBase::GetSegmentEventTable() {
  const auto ms = RequireMassSpec("GetSegmentEventTable");
  const std::int32_t n = ms->NumScanEventSegments();
  // A negative segment count would turn into a huge size when cast. Held at 0, it gives an empty
  // table, and the loop does not run either.
  std::vector<std::vector<std::string>> result(static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t i = 0; i < n; ++i) {
    // A segment without events keeps an empty row.
    for (const auto& event : ms->GetScanEvents(i)) result[static_cast<std::size_t>(i)].push_back(event->ToString());
  }
  return result;
}

std::string RawFileAccessBase::GetScanType(std::int32_t scanNumber) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetScanType");
  // This is the text of the event in its filter form, whereas GetScanEventStringForScanNumber
  // returns the text of the event itself.
  return FilterScanEventForScan(scanNumber, *ms)->ToString();
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterForScanNumber(std::int32_t scan) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetFilterForScanNumber");
  const auto header = DeviceRunHeader(ms, "GetFilterForScanNumber");
  // Both ends are inclusive: with scans 1 to 100, 0 and 101 throw. The test must come before the
  // event is fetched, because the filter is built by dereferencing that event. Unlike in the range
  // methods, -1 does not stand for a default here.
  if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
    throw Data::ArgumentOutOfRangeException("scan");
  }
  return std::make_shared<DataModel::WrappedScanFilter>(FilterScanEventForScan(scan, *ms));
}

// Looks up the text by the address of the scan's event and calls the formatter only on a miss.
// Scans for which the device returns the same event object share one entry.
std::string RawFileAccessBase::GetFilterTextForScanNumber(std::int32_t scan, const FilterTextFormatter& format) {
  ValidateOpenFile();
  // One device for the check, the event and the text.
  const auto ms = RequireMassSpec("GetFilterForScanNumber");
  const auto header = DeviceRunHeader(ms, "GetFilterForScanNumber");
  if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
    throw Data::ArgumentOutOfRangeException("scan");
  }
  const auto source = ms->GetScanEvent(scan);
  {
    // The lock covers only the lookup. A hit returns a copy of the stored text and never calls the
    // formatter.
    std::lock_guard lock(filterTextsLock_);
    const auto known = filterTexts_.find(source.get());
    if (known != filterTexts_.end()) return known->second.second;
  }
  // The formatter reports success through this flag. It runs without the lock, so a slow formatter
  // does not hold up other threads; two threads may therefore format the same event at the same
  // time.
  bool formatted = false;
  std::string text = format(std::make_shared<DataModel::WrappedScanFilter>(FilterScanEventOf(*source)), formatted);
  // A text that could not be formatted is not kept: it is formatted (and reported) again.
  if (formatted) {
    constexpr std::size_t kMostTexts = 1024;
    std::lock_guard lock(filterTextsLock_);
    // A full table is emptied, not trimmed: with 1024 texts stored, the next new one clears them
    // all and becomes the only entry. Texts already returned are copies and are unaffected.
    if (filterTexts_.size() >= kMostTexts) filterTexts_.clear();
    const void* key = source.get();
    // The entry also stores the event pointer. That keeps the event alive, so its address cannot
    // be reused by another event while it serves as a key. If another thread stored the same key
    // first, its entry stays.
    filterTexts_.try_emplace(key, source, text);
  }
  return text;
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::CreateFilterFromScanEvent(
    const std::shared_ptr<DI::IScanEvent>& scanEvent) {
  // The device is checked first, so a missing MS device is reported even when the event is null as
  // well.
  const auto ms = RequireMassSpec("FilterFromScanEvent");
  if (!scanEvent) throw Data::ArgumentNullException("scanEvent");
  // Converts whatever implementation of the interface came in to the reader's own event type,
  // which the filter needs.
  const std::shared_ptr<const StructWrappers::Scan::ScanEvent> event = StructWrappers::Scan::ScanEvent::FromEvent(*scanEvent);
  auto filter = std::make_shared<StructWrappers::Scan::FilterScanEvent>(StructWrappers::Scan::ScanEvent::MirevoView(event), true);
  // The mass precision comes from the run header of the selected device, not from the event passed
  // in.
  filter->SetFilterMassPrecision(DeviceRunHeader(ms, "FilterFromScanEvent")->FilterMassPrecision());
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(filter));
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterFromString(const std::string& filter) {
  // Callers that give no precision, TestScan among them, parse with a mass precision of 10.
  return GetFilterFromString(filter, 10);
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterFromString(const std::string& filter,
                                                                      std::int32_t precision) {
  // Parsing uses no device, so filters can be made from text before one is selected. A text that
  // the parser rejects gives null, not an exception, and TestScan relies on that.
  StructWrappers::Scan::FilterStringParser parser;
  parser.SetMassPrecision(precision);
  auto parsed = parser.GetFilterFromString(filter);
  if (!parsed) return nullptr;
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(parsed));
}
namespace {

// The device's filters as public filters, in the device's order.
std::vector<std::shared_ptr<DI::IScanFilter>> ToScanFilters(
    const std::vector<std::shared_ptr<StructWrappers::Scan::FilterScanEvent>>& filters) {
  std::vector<std::shared_ptr<DI::IScanFilter>> result;
  result.reserve(filters.size());
  for (const auto& filter : filters) result.push_back(std::make_shared<DataModel::WrappedScanFilter>(filter));
  return result;
}

}  // namespace

std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetFilters() {
  // The filter list methods all end in GetAccurateFiltersForScanRange; this one passes -1 for both
  // limits and the automatic mode with a value of 2.
  return GetAccurateFiltersForScanRange(-1, -1, DI::FilterPrecisionMode::Auto, 2);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetFiltersForScanRange(std::int32_t startScan,
                                                                                      std::int32_t endScan) {
  return GetAccurateFiltersForScanRange(startScan, endScan, DI::FilterPrecisionMode::Auto, 2);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetAccurateFilters(DI::FilterPrecisionMode mode,
                                                                                   std::int32_t value) {
  return GetAccurateFiltersForScanRange(-1, -1, mode, value);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetAccurateFiltersForScanRange(
    std::int32_t startScan, std::int32_t endScan, DI::FilterPrecisionMode mode, std::int32_t value) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetFilters");
  // The limits go to the device as they came. FixScanLimits is not applied here, so a -1 reaches
  // the device unchanged.
  return ToScanFilters(ms->GetFilters(startScan, endScan, mode, value));
}
std::vector<std::string> RawFileAccessBase::GetAutoFilters() {
  ValidateOpenFile();
  return RequireMassSpec("GetAutoFilters")->GetAutoFilters();
}
bool RawFileAccessBase::TestScan(std::int32_t scan, const std::string& filter) {
  const auto ms = RequireMassSpec("TestScan");
  const auto filterFields = GetFilterFromString(filter);
  // A text that is not a filter describes no scan.
  if (!filterFields) return false;
  const auto identity = ms->GetInstrumentId();
  // A device without an identity counts as one that does not have accurate precursors.
  const bool accuratePrecursors = identity && identity->IsZqtSorvelFile();
  // The filter text was parsed with precision 10, but the comparison uses the precision from the
  // device's run header.
  const std::int32_t precision = DeviceRunHeader(ms, "RunHeaderEx")->FilterMassPrecision();
  const DB::ScanFilterHelper filterHelper(filterFields, accuratePrecursors, precision);
  // A scan without an event is tested as an empty event, so the helper is never built on a null
  // one.
  return DB::ScanEventHelper(ScanEventOf(*ms, scan), -1).TestScanAgainstFilter(filterHelper);
}
std::vector<std::string> RawFileAccessBase::GetCompoundNames() {
  const auto names = RequireMassSpec("GetCompoundNames")->GetCompoundNames();
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetCompoundNamesForScanRange(std::int32_t startScan,
                                                                       std::int32_t endScan) {
  const auto ms = RequireMassSpec("GetCompoundNamesForScanRange");
  // The device adds names to this one set over the whole scan range, so a name found in several
  // scans is returned once.
  auto names = DataModel::MassSpecDevice::NewTextSet();
  ms->AddNamesInScanRangeToSet(names, startScan, endScan);
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetCompoundNames(const std::string& scanFilter) {
  const auto names = RequireMassSpec("GetCompoundNames")->GetCompoundNameByScanFilter(scanFilter);
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetScanFiltersFromCompoundName(const std::string& compoundName) {
  return RequireMassSpec("GetScanFiltersFromCompoundName")->GetScanFiltersFromCompoundName(compoundName);
}
std::vector<std::vector<std::string>> RawFileAccessBase::GetScanFiltersFromCompoundNames(
    const std::vector<std::string>& compoundNames) {
  return RequireMassSpec("GetScanFiltersFromCompoundName")->GetScanFiltersFromCompoundNames(compoundNames);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
