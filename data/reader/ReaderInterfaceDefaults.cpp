// The shared default bodies of the reader interfaces. Each is written in terms of operations
// every implementation provides, so an implementation inherits them unless it replaces them.
#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderBase.h"
#include "data/reader/IDetectorReaderPlus.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

std::shared_ptr<Business::ScanStatistics> IDetectorReaderBase::GetScanStatsForRetentionTime(double time) {
  return GetScanStatsForScanNumber(ScanNumberFromRetentionTime(time));
}

std::shared_ptr<Business::SegmentedScan> IDetectorReaderBase::GetSegmentedScanFromScanNumber(std::int32_t scanNumber) {
  return GetSegmentedScanFromScanNumber(scanNumber, nullptr);
}

std::shared_ptr<Business::SegmentedScan> IDetectorReaderBase::GetSegmentedScanFromScanNumberWithStats(
    std::int32_t scanNumber, std::shared_ptr<Business::ScanStatistics>& stats) {
  stats = std::make_shared<Business::ScanStatistics>();
  return GetSegmentedScanFromScanNumber(scanNumber, stats);
}

std::shared_ptr<IConfiguredDetector> IDetectorReaderPlus::ConfiguredDetector() {
  throw NotImplementedException("The method or operation is not implemented.");
}

std::shared_ptr<IChromatogramDataPlus> IDetectorReaderPlus::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions,
    bool /*alwaysUseAccuratePrecursors*/) {
  // The form with the tolerance does the work; it never comes back here.
  return GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions);
}

std::string IDetectorReaderPlus::GetFilterTextForScanNumber(std::int32_t scan, const FilterTextFormatter& format) {
  bool formatted = false;
  return format(GetFilterForScanNumber(scan), formatted);
}

std::shared_ptr<IMsScanIndexAccess> IDetectorReaderPlus::GetMsScanIndex(std::int32_t scan) {
  return GetScanStatsForScanNumber(scan);
}

std::vector<std::shared_ptr<IScanFilter>> IDetectorReaderPlus::GetAccurateFilters(FilterPrecisionMode mode,
                                                                                std::int32_t decimalPlaces) {
  return GetAccurateFiltersForScanRange(-1, -1, mode, decimalPlaces);
}

namespace {

// Index first, then event. Both forms of ReadEventAndIndex build their records here, so a
// reader that replaces the one-scan form (a device may refuse scans it has no index record
// for) still gets a record of index and event for every scan of a list.
std::shared_ptr<IIndexAndEvent> IndexAndEventOf(IDetectorReaderPlus& reader, std::int32_t scan) {
  auto record = std::make_shared<IDetectorReaderPlus::IndexAndEvent>();
  record->SetScanIndex(reader.GetMsScanIndex(scan));
  record->SetScanEvent(reader.GetScanEventForScanNumber(scan));
  return record;
}

}  // namespace

std::shared_ptr<IIndexAndEvent> IDetectorReaderPlus::ReadEventAndIndex(std::int32_t scan) {
  return IndexAndEventOf(*this, scan);
}

std::vector<std::shared_ptr<IIndexAndEvent>> IDetectorReaderPlus::ReadEventAndIndex(
    const std::vector<std::int32_t>& scans) {
  std::vector<std::shared_ptr<IIndexAndEvent>> records;
  records.reserve(scans.size());
  for (std::int32_t scan : scans) records.push_back(IndexAndEventOf(*this, scan));
  return records;
}

std::vector<std::any> IDetectorReaderPlus::GetTrailerScanEventIndicesInfo() {
  throw InvalidOperationException("Instrument must be MS for this operation");
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
