#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/FtAverageOptions.h"
#include "data/spectra/IScanAverage.h"
#include "data/spectra/IScanCache.h"
#include "data/spectra/IScanCreator.h"
#include "data/spectra/IScanReader.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/ToleranceMode.h"
#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReader;
class IDetectorReaderBase;
class IDetectorReaderPlus;
class IRawData;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Averages scans of one reader: it picks the scans (time range, scan range or a given list,
// with a filter), reads them and merges them with the scan arithmetic, or hands a list of FT
// profile scans whole to the spectrum averager. The reader is kept, never closed. One thread
// at a time.
class ScanAverager : public virtual Data::Interfaces::IScanAverage, public virtual Data::Interfaces::IScanCache {
 public:
  using StatisticsList = std::vector<std::shared_ptr<Data::Business::ScanStatistics>>;

  static std::shared_ptr<ScanAverager> FromFile(std::shared_ptr<Data::Interfaces::IRawData> rawFile,
                                                std::int32_t cacheLimit);
  static std::shared_ptr<ScanAverager> FromDetector(std::shared_ptr<Data::Interfaces::IDetectorReader> detectorReader,
                                                    std::int32_t cacheLimit);
  ~ScanAverager() override = default;

  // IScanAverage.
  const Data::Interfaces::FtAverageOptions& FtOptions() const override { return ftOptions_; }
  void SetFtOptions(const Data::Interfaces::FtAverageOptions& value) override { ftOptions_ = value; }
  std::shared_ptr<Data::Business::Scan> GetAverageScanInTimeRange(double startTime, double endTime,
                                                                  const std::string& filter) override;
  std::shared_ptr<Data::Business::Scan> GetAverageScanInTimeRange(double startTime, double endTime,
                                                                  const std::string& filter, double tolerance,
                                                                  Data::ToleranceMode toleranceMode) override;
  std::shared_ptr<Data::Business::Scan> GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                  const std::string& filter) override;
  std::shared_ptr<Data::Business::Scan> GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                  const std::string& filter, double tolerance,
                                                                  Data::ToleranceMode toleranceMode) override;
  std::shared_ptr<Data::Business::Scan> AverageSpectra(const StatisticsList& scanStatsList) override;

  // IScanCache: also the limit handed to the spectrum averager, and the number of scans the
  // averager's own scan reader keeps.
  std::int32_t ScansCached() const override { return scansCached_; }
  void SetScansCached(std::int32_t value) override;

  // The reader given at creation, and the same reader through its filtering interface (null
  // when it lacks that interface).
  const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& RawDataReader() const { return rawDataReader_; }
  const std::shared_ptr<Data::Interfaces::IDetectorReaderPlus>& RawDataReaderPlus() const {
    return rawDataReaderPlus_;
  }
  // The scan source of FT profile averaging; null: the spectrum averager reads the reader.
  const std::shared_ptr<Data::Interfaces::IScanCreator>& ScanCreator() const { return scanCreator_; }
  void SetScanCreator(std::shared_ptr<Data::Interfaces::IScanCreator> value) { scanCreator_ = std::move(value); }
  // The scans of the last averaging call, in order.
  const StatisticsList& ScanStatsList() const { return scanStatsList_; }
  std::int32_t CacheLimit() const { return cacheLimit_; }
  void SetCacheLimit(std::int32_t value) { cacheLimit_ = value; }

  // ToleranceUnits to ToleranceMode; a value outside the three units gives None.
  static Data::ToleranceMode ConvertUnits(Data::ToleranceUnits units);

 protected:
  ScanAverager(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> reader, std::int32_t cacheLimit);

  // The reader's filtering interface; fails when the reader lacks it.
  Data::Interfaces::IDetectorReaderPlus& RequirePlus() const;
  void SetScanStatsList(StatisticsList value) { scanStatsList_ = std::move(value); }
  // Merges the scans of ScanStatsList (null for an empty list).
  std::shared_ptr<Data::Business::Scan> AverageScans(bool userTolerance, double tolerance,
                                                     Data::ToleranceMode unitType, bool alwaysMergeSegments);
  // The preferred masses and intensities of what AverageScans gives (false for no result):
  // an average of FT profile scans without the rest of its scan (SpectrumAverager's
  // GetAverageCentroids), any other through AverageScans.
  bool AveragePreferred(bool userTolerance, double tolerance, Data::ToleranceMode unitType, bool alwaysMergeSegments,
                        std::vector<double>& masses, std::vector<double>& intensities);

 private:
  // Selects the scans of startScan..endScan whose filter text matches, then averages them.
  std::shared_ptr<Data::Business::Scan> AverageScanInScanRange(const std::string& filter, double tolerance,
                                                               Data::ToleranceMode toleranceMode,
                                                               std::int32_t startScan, std::int32_t endScan);
  void SelectByFilterText(const std::string& filter, std::int32_t startScan, std::int32_t endScan);
  // The run header's tolerance and its units.
  void RunHeaderTolerance(double& tolerance, Data::ToleranceMode& mode) const;
  // The scan of one entry of ScanStatsList; fails when it cannot be read.
  std::shared_ptr<Data::Business::Scan> ReadEntry(std::size_t index);
  // AverageScans with the first entry's scan already read.
  std::shared_ptr<Data::Business::Scan> AverageScansFrom(std::shared_ptr<Data::Business::Scan> firstScan,
                                                         bool userTolerance, double tolerance,
                                                         Data::ToleranceMode unitType, bool alwaysMergeSegments);

  std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader_;
  std::shared_ptr<Data::Interfaces::IDetectorReaderPlus> rawDataReaderPlus_;
  std::shared_ptr<Data::Interfaces::IScanCreator> scanCreator_;
  StatisticsList scanStatsList_;
  std::int32_t cacheLimit_ = 0;
  Data::Interfaces::FtAverageOptions ftOptions_;
  std::int32_t scansCached_ = 0;
  std::shared_ptr<Data::Interfaces::IScanReader> scanReader_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
