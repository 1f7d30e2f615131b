#pragma once
// Free operations over the reader interfaces: choosing the mass-spectrometer device, turning
// time ranges into scan ranges, listing the scans that pass a filter or belong to a compound,
// building the pre-analysed filter for repeated matching, formatting single filter tokens,
// small searches over spectra and validating trailer-extra values. Nothing here keeps state;
// everything reads through the interfaces, so it serves any reader.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/DynamicValue.h"
#include "data/core/LazySequence.h"
#include "data/core/SharedArray.h"
#include "data/events/ActivationType.h"
#include "data/events/FilterPrecisionMode.h"
#include "data/events/IScanFilter.h"
#include "data/events/IonizationModeType.h"
#include "data/events/MassAnalyzerType.h"
#include "data/events/ScanFilterHelper.h"
#include "data/reader/FtAverageOptions.h"
#include "data/records/HeaderItem.h"
#include "data/records/RunHeader.h"
#include "data/spectra/ExtendToleranceBy.h"
#include "data/spectra/IRangeAccess.h"
#include "data/spectra/ISimpleScanAccess.h"
#include "data/spectra/MassOptions.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IScanAveragePlus;
class IDetectorReaderBase;
class IDetectorReaderPlus;
class IDetectorReader;
class IRawData;
class IRawDataPlus;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
class ScanStatistics;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data {

class Extensions {
 public:
  Extensions() = delete;

  // (first, last) scan numbers.
  using ScanRange = std::pair<std::int32_t, std::int32_t>;

  // Device and header helpers.
  static bool HasMsData(Interfaces::IRawData& data);
  // Selects MS device 1 when the file has one; otherwise false and the selection is kept.
  // The selection belongs to the reader object, so every user of that reader sees it.
  static bool SelectMsData(Interfaces::IRawData& data);
  static Business::RunHeader RunHeader(Interfaces::IRawData& data);
  static std::shared_ptr<Business::MassOptions> DefaultMassOptions(Interfaces::IDetectorReaderPlus& rawData);
  // The incoming mode is ignored: the flags alone make the result.
  static Interfaces::FilterPrecisionMode Configure(Interfaces::FilterPrecisionMode mode, bool useSpecified,
                                                   bool fromInstrument, bool extendDataDependent,
                                                   Interfaces::ExtendToleranceBy extendBy, bool findMidPoint);

  // Time and scan ranges (times in minutes).
  static ScanRange ScanRangeFromTimeRange(Interfaces::IDetectorReaderBase& rawData,
                                          const Interfaces::IRangeAccess& timeRange);
  // The scans whose start times lie inside the range; (0, 0) when none.
  static ScanRange ScanRangeWithinTimeRange(Interfaces::IDetectorReaderPlus& rawFile,
                                            const Interfaces::IRangeAccess& timeRange);
  // The first and last scan inside [startTime, endTime]; false when there is none.
  static bool ScansIncludedInTimeRange(Interfaces::IDetectorReaderPlus& data, double startTime, double endTime,
                                       std::int32_t& first, std::int32_t& last);

  // Filter helpers. Text that does not parse fails with "Invalid filter format: " and the text.
  static std::shared_ptr<Business::ScanFilterHelper> BuildFilterHelper(Interfaces::IDetectorReaderPlus& rawData,
                                                                       const std::string& filter);
  static std::shared_ptr<Business::ScanFilterHelper> BuildFilterHelper(Interfaces::IDetectorReaderPlus& data,
                                                                       const std::string& filter,
                                                                       std::int32_t precision);
  static std::shared_ptr<Business::ScanFilterHelper> BuildFilterHelper(
      Interfaces::IDetectorReaderPlus& data, const std::shared_ptr<Interfaces::IScanFilter>& filter);
  static std::shared_ptr<Business::ScanFilterHelper> BuildFilterHelper(
      Interfaces::IDetectorReaderPlus& data, const std::shared_ptr<Interfaces::IScanFilter>& filter,
      std::int32_t precision);
  static bool TestScan(Interfaces::IDetectorReaderPlus& data, std::int32_t scan,
                       const std::shared_ptr<Interfaces::IScanFilter>& filter);
  static bool TestScan(Interfaces::IDetectorReaderPlus& data, std::int32_t scan,
                       const Business::ScanFilterHelper* filterHelper);
  static LazySequence<std::int32_t> GetFilteredScanEnumerator(Interfaces::IDetectorReaderPlus& data,
                                                              const std::string& filter);
  static LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(Interfaces::IDetectorReaderPlus& data,
                                                                      const std::string& filter, double startTime,
                                                                      double endTime);
  static std::vector<std::shared_ptr<Interfaces::IScanFilter>> GetFiltersForTimeRange(
      Interfaces::IDetectorReaderPlus& data, double startTime, double endTime);
  static std::vector<std::shared_ptr<Interfaces::IScanFilter>> GetAccurateFiltersForTimeRange(
      Interfaces::IDetectorReaderPlus& data, double startTime, double endTime,
      Interfaces::FilterPrecisionMode mode, std::int32_t decimalPlaces);
  static std::vector<std::string> GetCompoundNamesForTimeRange(Interfaces::IDetectorReaderPlus& data,
                                                               double startTime, double endTime);

  // The filter-text token of one value; the empty text when the file has no MS device. They
  // select the MS device on the reader (see SelectMsData).
  static std::string FormatIonizationMode(Interfaces::IRawDataPlus& data, FilterEnums::IonizationModeType mode);
  static std::string FormatMassAnalyzer(Interfaces::IRawDataPlus& data, FilterEnums::MassAnalyzerType analyzer);
  static std::string FormatActivationType(Interfaces::IRawDataPlus& data, FilterEnums::ActivationType mode);

  // Scan lists, ascending. The text forms check the range against the device ("Scan number
  // out of range"); the other forms test every number they are given, so the (0, 0) of an
  // empty within-range search reaches the device, which rejects scan 0.
  static std::vector<std::int32_t> GetFilteredScansListByScanRange(Interfaces::IDetectorReaderPlus& detectorReader,
                                                                   const std::string& filter,
                                                                   std::int32_t startScanNumber,
                                                                   std::int32_t endScanNumber);
  static std::vector<std::int32_t> GetFilteredScansListByScanRange(
      Interfaces::IDetectorReaderPlus& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter,
      std::int32_t startScanNumber, std::int32_t endScanNumber);
  static std::vector<std::int32_t> GetFilteredScansListByTimeRange(
      Interfaces::IRawDataPlus& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter, double startTime,
      double endTime);
  static std::vector<std::int32_t> GetFilteredScansListByTimeRange(
      Interfaces::IDetectorReader& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter, double startTime,
      double endTime);
  static std::vector<std::int32_t> GetFilteredScansListByTimeRange(
      Interfaces::IRawDataPlus& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const Interfaces::IRangeAccess* timeRange);
  // Also rejects a range whose Low exceeds High ("Invalid time range").
  static std::vector<std::int32_t> GetFilteredScansListByTimeRange(
      Interfaces::IDetectorReader& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const Interfaces::IRangeAccess* timeRange);
  static std::vector<std::int32_t> GetFilteredScansListByTimeRange(Interfaces::IDetectorReaderPlus& rawFile,
                                                                   const std::string& filter, double startTime,
                                                                   double endTime);
  static std::vector<std::int32_t> GetFilteredScansListWithinTimeRange(
      Interfaces::IDetectorReaderPlus& rawFile, const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const Interfaces::IRangeAccess* timeRange);
  // Compound names compare exactly (case-sensitive).
  static std::vector<std::int32_t> GetCompoundScansListByScanRange(Interfaces::IDetectorReaderPlus& rawData,
                                                                   const std::string& compound,
                                                                   std::int32_t startScanNumber,
                                                                   std::int32_t endScanNumber);
  static std::vector<std::int32_t> GetCompoundScanListByTimeRange(Interfaces::IDetectorReaderPlus& data,
                                                                  const std::string& compound,
                                                                  const Interfaces::IRangeAccess& range);

  // Lazy sequences: one value per step, nothing read ahead; every walk starts afresh and
  // holds the reader for as long as it runs.
  static LazySequence<std::int32_t> GetCompoundScanEnumerator(std::shared_ptr<Interfaces::IDetectorReaderPlus> data,
                                                              std::string compound);
  static LazySequence<std::int32_t> GetCompoundScanEnumeratorOverTime(
      std::shared_ptr<Interfaces::IDetectorReaderPlus> data, std::string compound, double startTime, double endTime);
  // Each scan is read when the walk reaches it and is the caller's alone from then on.
  static LazySequence<std::shared_ptr<Business::Scan>> GetScans(std::shared_ptr<Interfaces::IRawData> data,
                                                                std::int32_t firstScan, std::int32_t lastScan);
  static LazySequence<std::shared_ptr<Business::Scan>> GetScans(std::shared_ptr<Interfaces::IRawData> data,
                                                                const std::vector<std::int32_t>* scanNumber);

  // Spectrum searches over parallel ascending masses and intensities.
  static bool Contains(const Interfaces::IRangeAccess& range, double value);
  // The first index whose element is >= start; -1 for an empty array or a start beyond the
  // last element.
  static std::int32_t FastBinarySearch(const SharedArray<double>& data, double start);
  static double IntensitySum(const Interfaces::ISimpleScanAccess& scan, double lowMassLimit, double highMassLimit);
  static double LargestIntensity(const Interfaces::ISimpleScanAccess& centroids, double lowMassLimit,
                                 double highMassLimit);
  static double MassAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids, double lowMassLimit,
                                       double highMassLimit);
  static std::pair<double, double> MassAndIntensityAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids,
                                                                      double lowMassLimit, double highMassLimit);
  static double MassAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids);
  static std::pair<double, double> MassAndIntensityAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids);
  // Index of an element comparing equal, else the complement of the insertion point.
  template <typename T, typename Comparer>
  static std::int32_t BinarySearch(const std::vector<T>* list, const T& value, const Comparer* comparer);
  template <typename T>
  static bool IsNullOrEmpty(const LazySequence<T>* source) {
    return source == nullptr || source->begin() == source->end();
  }

  // Averaging through the averaging subsystem, which registers its creator by name (the data
  // layer does not link it): without that registration these fail with the invocation error.
  // Null mass options stand for the reader's run-header defaults; null averaging options
  // leave the averager's own defaults. A null result means that no scan was selected.
  static std::shared_ptr<Interfaces::IScanAveragePlus> CreateScanAverager(
      std::shared_ptr<Interfaces::IDetectorReaderPlus> rawData,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageScansInTimeRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data, double startTime, double endTime,
      const std::string& filter, const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageScansInTimeRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data, double startTime, double endTime,
      const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageScansInScanRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData, std::int32_t startScan, std::int32_t endScan,
      const std::string& filter, const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageScansInScanRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData, std::int32_t startScan, std::int32_t endScan,
      const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageScans(const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData,
                                                      const std::vector<std::int32_t>& scans,
                                                      const std::shared_ptr<Business::MassOptions>& options = nullptr,
                                                      const Interfaces::FtAverageOptions* averageOptions = nullptr,
                                                      bool alwaysMergeSegments = false);
  static std::shared_ptr<Business::Scan> AverageScans(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data,
      const std::vector<std::shared_ptr<Business::ScanStatistics>>* scans,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  // The scans of the range whose compound name is `compound`, their segments always merged.
  static std::shared_ptr<Business::Scan> AverageCompoundScansInScanRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData, std::int32_t startScan, std::int32_t endScan,
      const std::string& compound, const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageCompoundScansInTimeRange(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData, double startTime, double endTime,
      const std::string& compound, const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  // The average of the foreground scans minus the average of the background scans.
  static std::shared_ptr<Business::Scan> AverageAndSubtractScans(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data, const std::vector<std::int32_t>* foregroundScans,
      const std::vector<std::int32_t>* backgroundScans,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  // The background scans are those of every background range, range by range.
  static std::shared_ptr<Business::Scan> AverageAndSubtractScans(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data, const Interfaces::IRangeAccess& foregroundTimeRange,
      const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>* backgroundTimeRanges,
      const std::shared_ptr<Interfaces::IScanFilter>& filter,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageAndSubtractScans(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data, const Interfaces::IRangeAccess& foregroundTimeRange,
      const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>* backgroundTimeRanges, const std::string& filter,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> AverageAndSubtractScansForCompound(
      const std::shared_ptr<Interfaces::IDetectorReaderPlus>& rawData,
      const Interfaces::IRangeAccess& foregroundTimeRange,
      const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>* backgroundTimeRanges, const std::string& compound,
      const std::shared_ptr<Business::MassOptions>& options = nullptr,
      const Interfaces::FtAverageOptions* averageOptions = nullptr);
  static std::shared_ptr<Business::Scan> SubtractScans(const std::shared_ptr<Interfaces::IDetectorReaderPlus>& data,
                                                       const std::shared_ptr<Business::Scan>& foreground,
                                                       const std::shared_ptr<Business::Scan>& background);

  // Trailer validation.
  static bool HasVariableRecords(const std::vector<std::shared_ptr<Business::HeaderItem>>& headers);
  static bool HasVariableTrailers(Interfaces::IDetectorReaderBase& data);
  // (validity flags, values): a variable header's first value is a presence mask, TAB marking
  // a present field; a mask shorter than the fields leaves every flag false.
  static std::pair<std::vector<bool>, std::vector<DynamicValue>> GetTrailerExtraDataForScanWithValidation(
      Interfaces::IDetectorReaderPlus& file, std::int32_t scan,
      const std::vector<std::shared_ptr<Business::HeaderItem>>* headers = nullptr);

 private:
  static std::shared_ptr<Interfaces::IScanFilter> ParseFilter(Interfaces::IDetectorReaderPlus& data,
                                                             const std::string& filter);
  static std::vector<std::int32_t> ScansPassing(Interfaces::IDetectorReaderPlus& data,
                                                const Business::ScanFilterHelper& helper, std::int32_t first,
                                                std::int32_t last);
};

template <typename T, typename Comparer>
std::int32_t Extensions::BinarySearch(const std::vector<T>* list, const T& value, const Comparer* comparer) {
  if (list == nullptr) throw ArgumentNullException("list");
  if (comparer == nullptr) throw ArgumentNullException("comparer");
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(list->size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const int order = (*comparer)((*list)[static_cast<std::size_t>(mid)], value);
    if (order == 0) return static_cast<std::int32_t>(mid);
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return ~static_cast<std::int32_t>(lo);
}

}  // namespace VelmorPexton::Corvane::Data
