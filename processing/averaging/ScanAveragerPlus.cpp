/*
 * Adds averaging with mass options and filter objects to ScanAverager, along with the subtraction
 * of one scan from another. The averaging calls settle the options, store a scan list through
 * SetScanStatsList and then let the base class read and merge that list. Scans come from a
 * filtered range, a list of statistics or a list of scan numbers. Subtraction uses neither the
 * list nor the reader; it configures the foreground scan and leaves the work to the scan operator.
 */
#include "processing/averaging/ScanAveragerPlus.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/reader/Extensions.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/SpectrumAverager.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

using Data::Business::MassOptions;
using Data::Business::Scan;
using Data::Interfaces::IScanFilter;

ScanAveragerPlus::ScanAveragerPlus(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> reader)
    : ScanAverager(std::move(reader), DefaultCacheLimit) {}

std::shared_ptr<ScanAveragerPlus> ScanAveragerPlus::FromFile(
    std::shared_ptr<Data::Interfaces::IDetectorReaderPlus> rawData) {
  if (!rawData) throw Data::ArgumentNullException("rawData");
  return std::shared_ptr<ScanAveragerPlus>(new ScanAveragerPlus(std::move(rawData)));
}

// The reader need not offer the filtering interface. Averages over a filtered range then throw,
// while averages over a given list still work if the caller passes options.
std::shared_ptr<ScanAveragerPlus> ScanAveragerPlus::FromDetector(
    std::shared_ptr<Data::Interfaces::IDetectorReader> rawData) {
  if (!rawData) throw Data::ArgumentNullException("rawData");
  return std::shared_ptr<ScanAveragerPlus>(new ScanAveragerPlus(std::move(rawData)));
}

// Defaults come from the reader's filtering interface, so a null argument throws when the reader
// lacks it. The averaging methods call this before storing a list, so such a failure leaves the
// previous list untouched.
std::shared_ptr<MassOptions> ScanAveragerPlus::OptionsOrDefault(const std::shared_ptr<MassOptions>& options) {
  return options ? options : Data::Extensions::DefaultMassOptions(RequirePlus());
}

// The tolerance is marked as the user's even when the options are the reader's defaults. The base
// class is named explicitly because the AverageScans overloads declared in this class hide the one
// needed here.
std::shared_ptr<Scan> ScanAveragerPlus::AverageWithOptions(const MassOptions& options, bool alwaysMergeSegments) {
  return ScanAverager::AverageScans(true, options.Tolerance(), ConvertUnits(options.ToleranceUnits()),
                                    alwaysMergeSegments);
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageScansInTimeRange(double startTime, double endTime,
                                                                const std::string& filter,
                                                                const std::shared_ptr<MassOptions>& options) {
  const std::int32_t first = RawDataReader()->ScanNumberFromRetentionTime(startTime);
  const std::int32_t last = RawDataReader()->ScanNumberFromRetentionTime(endTime);
  // Scan numbers beyond the device's range are not rejected here; AverageSelected trims them.
  return AverageScansInScanRange(first, last, filter, options);
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageScansInTimeRange(double startTime, double endTime,
                                                                const std::shared_ptr<IScanFilter>& filter,
                                                                const std::shared_ptr<MassOptions>& options) {
  const std::int32_t first = RawDataReader()->ScanNumberFromRetentionTime(startTime);
  const std::int32_t last = RawDataReader()->ScanNumberFromRetentionTime(endTime);
  return AverageScansInScanRange(first, last, filter, options);
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageScansInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                const std::string& filter,
                                                                const std::shared_ptr<MassOptions>& options) {
  // Asked for first, so a reader without filtering fails even when options are given.
  auto& reader = RequirePlus();
  auto used = OptionsOrDefault(options);
  // The options serve twice: their precision shapes the filter test, and their tolerance and units
  // steer the merge. The helper is a temporary that lives until AverageSelected returns, so it may
  // be passed by reference but must not be kept.
  return AverageSelected(startScan, endScan, *Data::Extensions::BuildFilterHelper(reader, filter, used->Precision()),
                         *used);
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageScansInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                const std::shared_ptr<IScanFilter>& filter,
                                                                const std::shared_ptr<MassOptions>& options) {
  auto& reader = RequirePlus();
  auto used = OptionsOrDefault(options);
  return AverageSelected(startScan, endScan, *Data::Extensions::BuildFilterHelper(reader, filter, used->Precision()),
                         *used);
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageSelected(std::int32_t startScan, std::int32_t endScan,
                                                        const Data::Business::ScanFilterHelper& helper,
                                                        const MassOptions& options) {
  auto& reader = RequirePlus();
  auto header = reader.RunHeaderEx();
  // Scans outside the device's range are left out; walking only the overlap gives the same
  // list without testing numbers that cannot be kept.
  const std::int64_t first = std::max<std::int64_t>(startScan, header->FirstSpectrum());
  const std::int64_t last = std::min<std::int64_t>(endScan, header->LastSpectrum());
  StatisticsList selected;
  // For a device with scans 1 to 500, a request for 490 to 600 walks 490 to 500. A request for 600
  // to 700 gives first = 600 and last = 500, so the list stays empty and the result is null.
  for (std::int64_t scan = first; scan <= last; ++scan) {
    const auto number = static_cast<std::int32_t>(scan);
    if (Data::Extensions::TestScan(reader, number, &helper)) {
      selected.push_back(reader.GetScanStatsForScanNumber(number));
    }
  }
  SetScanStatsList(std::move(selected));
  return AverageWithOptions(options, false);
}

// The caller's list is used as it stands, with no filter or range test; a null entry is not
// noticed until the merge.
std::shared_ptr<Scan> ScanAveragerPlus::AverageScans(const StatisticsList& scanStatsList,
                                                     const std::shared_ptr<MassOptions>& options) {
  auto used = OptionsOrDefault(options);
  SetScanStatsList(scanStatsList);
  return AverageWithOptions(*used, false);
}

// Keeps the order and any repeats of the input, so {5, 5} becomes two entries. The range test is
// skipped when the reader has no filtering interface or gives no header.
void ScanAveragerPlus::SelectScanNumbers(const std::vector<std::int32_t>& scans) {
  // Every scan of the list is read; one outside the device fails the average, named as asked
  // (its statistics are an empty record).
  if (const auto header = RawDataReaderPlus() ? RawDataReaderPlus()->RunHeaderEx() : nullptr) {
    // The whole list is checked before any statistics are fetched, and the stored list is replaced
    // last, so a bad number leaves the earlier selection intact.
    for (const std::int32_t scan : scans) {
      if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
        throw Data::InvalidOperationException(fmt::format("Scan {0} could not be read.", scan));
      }
    }
  }
  StatisticsList list;
  list.reserve(scans.size());
  for (const std::int32_t scan : scans) list.push_back(RawDataReader()->GetScanStatsForScanNumber(scan));
  SetScanStatsList(std::move(list));
}

std::shared_ptr<Scan> ScanAveragerPlus::AverageScans(const std::vector<std::int32_t>& scans,
                                                     const std::shared_ptr<MassOptions>& options,
                                                     bool alwaysMergeSegments) {
  auto used = OptionsOrDefault(options);
  SelectScanNumbers(scans);
  // The flag matters for lists merged around their strongest scan; the two profile paths of the
  // base class do not use it.
  return AverageWithOptions(*used, alwaysMergeSegments);
}

// Selects exactly as the AverageScans overload for scan numbers does, but returns peak vectors
// instead of a scan. An empty list gives false and leaves both vectors unchanged.
bool ScanAveragerPlus::AverageScansPreferred(const std::vector<std::int32_t>& scans,
                                             const std::shared_ptr<MassOptions>& options, bool alwaysMergeSegments,
                                             std::vector<double>& masses, std::vector<double>& intensities) {
  auto used = OptionsOrDefault(options);
  SelectScanNumbers(scans);
  return AveragePreferred(true, used->Tolerance(), ConvertUnits(used->ToleranceUnits()), alwaysMergeSegments, masses,
                          intensities);
}

// Changes the foreground scan itself: the subtraction object, and the tolerance settings when
// options are given, stay on it after the call. The background is passed to the operator without a
// null test here.
std::shared_ptr<Scan> ScanAveragerPlus::SubtractScans(const std::shared_ptr<Scan>& foreground,
                                                      const std::shared_ptr<Scan>& background,
                                                      const std::shared_ptr<MassOptions>& options) {
  if (!foreground) throw Data::ArgumentNullException("currentScan");
  foreground->SetSubtractionPointer(std::make_shared<SpectrumAverager>(FtOptions()));
  // Unlike averaging, null options are not replaced by the reader's defaults; the foreground then
  // keeps the tolerance it already has, and no filtering interface is needed.
  if (options) {
    foreground->SetToleranceUnit(ConvertUnits(options->ToleranceUnits()));
    foreground->SetMassResolution(options->Tolerance());
    foreground->SetIsUserTolerance(true);
  }
  return foreground - background;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
