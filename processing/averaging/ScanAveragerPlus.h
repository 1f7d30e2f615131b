#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/spectra/IScanAveragePlus.h"
#include "processing/averaging/ScanAverager.h"

namespace VelmorPexton::Corvane::Data::Business {
class MassOptions;
class ScanFilterHelper;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The averager with mass options (null: the reader's run-header defaults), filter objects,
// scan-number lists and background subtraction. It caches up to 500 scans for FT profile
// averages.
class ScanAveragerPlus : public ScanAverager, public virtual Data::Interfaces::IScanAveragePlus {
 public:
  static constexpr std::int32_t DefaultCacheLimit = 500;

  static std::shared_ptr<ScanAveragerPlus> FromFile(std::shared_ptr<Data::Interfaces::IDetectorReaderPlus> rawData);
  static std::shared_ptr<ScanAveragerPlus> FromDetector(std::shared_ptr<Data::Interfaces::IDetectorReader> rawData);

  using ScanAverager::AverageScans;

  std::shared_ptr<Data::Interfaces::IScanCreator> ScanReader() const override { return ScanCreator(); }
  void SetScanReader(std::shared_ptr<Data::Interfaces::IScanCreator> value) override {
    SetScanCreator(std::move(value));
  }
  std::shared_ptr<Data::Business::Scan> AverageScansInTimeRange(
      double startTime, double endTime, const std::string& filter,
      const std::shared_ptr<Data::Business::MassOptions>& options) override;
  std::shared_ptr<Data::Business::Scan> AverageScansInTimeRange(
      double startTime, double endTime, const std::shared_ptr<Data::Interfaces::IScanFilter>& filter,
      const std::shared_ptr<Data::Business::MassOptions>& options) override;
  std::shared_ptr<Data::Business::Scan> AverageScansInScanRange(
      std::int32_t startScan, std::int32_t endScan, const std::string& filter,
      const std::shared_ptr<Data::Business::MassOptions>& options) override;
  std::shared_ptr<Data::Business::Scan> AverageScansInScanRange(
      std::int32_t startScan, std::int32_t endScan, const std::shared_ptr<Data::Interfaces::IScanFilter>& filter,
      const std::shared_ptr<Data::Business::MassOptions>& options) override;
  std::shared_ptr<Data::Business::Scan> AverageScans(
      const StatisticsList& scanStatsList, const std::shared_ptr<Data::Business::MassOptions>& options) override;
  std::shared_ptr<Data::Business::Scan> AverageScans(const std::vector<std::int32_t>& scans,
                                                     const std::shared_ptr<Data::Business::MassOptions>& options,
                                                     bool alwaysMergeSegments) override;
  // The preferred masses and intensities of AverageScans(scans, options, alwaysMergeSegments)
  // into `masses` and `intensities`, the scan itself left unbuilt where it can be (an average
  // of FT profile scans); false where that gives no result.
  bool AverageScansPreferred(const std::vector<std::int32_t>& scans,
                             const std::shared_ptr<Data::Business::MassOptions>& options, bool alwaysMergeSegments,
                             std::vector<double>& masses, std::vector<double>& intensities);
  // The foreground minus the background; FT profiles are subtracted by a spectrum averager
  // with this averager's FT options. Given options become the foreground's user tolerance.
  std::shared_ptr<Data::Business::Scan> SubtractScans(
      const std::shared_ptr<Data::Business::Scan>& foreground, const std::shared_ptr<Data::Business::Scan>& background,
      const std::shared_ptr<Data::Business::MassOptions>& options) override;

 private:
  explicit ScanAveragerPlus(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> reader);
  // The statistics of the listed scans become the list to average; a scan outside the
  // device fails.
  void SelectScanNumbers(const std::vector<std::int32_t>& scans);

  // The given options, else the run header's.
  std::shared_ptr<Data::Business::MassOptions> OptionsOrDefault(
      const std::shared_ptr<Data::Business::MassOptions>& options);
  std::shared_ptr<Data::Business::Scan> AverageWithOptions(const Data::Business::MassOptions& options,
                                                           bool alwaysMergeSegments);
  std::shared_ptr<Data::Business::Scan> AverageSelected(std::int32_t startScan, std::int32_t endScan,
                                                        const Data::Business::ScanFilterHelper& helper,
                                                        const Data::Business::MassOptions& options);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
