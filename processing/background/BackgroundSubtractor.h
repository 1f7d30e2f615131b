#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "processing/background/BackgroundSubtractionSettings.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
class ScanStatistics;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReader;
class IDetectorReaderBase;
class IRawData;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::BackgroundSubtraction {

class ScanAverager;

// Removes the chemical background from a spectrum: the average of the scans of one or two
// background time ranges that pass the filter is subtracted from a foreground, either the
// average of a foreground time range or a scan the caller gives. FT profile scans are
// subtracted on a common mass axis by a spectrum averager.
//
// A null result means that a required input is missing or no foreground was selected. The
// reader must offer the filtering interface (IDetectorReaderPlus), as every reader of this
// library does. One thread at a time: the subtractor keeps the state of its latest call.
class BackgroundSubtractor {
 public:
  // Scans this subtractor's averager keeps while it averages FT profiles.
  static constexpr std::int32_t AveragerCacheLimit = 20;

  BackgroundSubtractor() = default;

  // The average of the foreground range minus the background. Null when the settings or the
  // reader are missing, the filter is empty, the file has no mass spectrometer (the first one
  // is selected when it has) or no foreground scan passes the filter.
  std::shared_ptr<Data::Business::Scan> GetBackgroundSubtraction(
      const std::shared_ptr<Data::Interfaces::IRawData>& rawData, const std::string& filter,
      const BackgroundSubtractionSettings* settings, double startTime, double endTime);
  // The same over a device reader, which must be configured for a mass spectrometer.
  std::shared_ptr<Data::Business::Scan> GetBackgroundSubtraction(
      const std::shared_ptr<Data::Interfaces::IDetectorReader>& detectorReader, const std::string& filter,
      const BackgroundSubtractionSettings* settings, double startTime, double endTime);
  // The given foreground minus the background. Without a foreground, or for a file without a
  // mass spectrometer, the background average itself (of the device currently selected).
  std::shared_ptr<Data::Business::Scan> GetBackgroundSubtraction(
      const std::shared_ptr<Data::Interfaces::IRawData>& rawData, const std::string& filter,
      const BackgroundSubtractionSettings* settings, const std::shared_ptr<Data::Business::Scan>& foreground);
  std::shared_ptr<Data::Business::Scan> GetBackgroundSubtraction(
      const std::shared_ptr<Data::Interfaces::IDetectorReader>& detectorReader, const std::string& filter,
      const BackgroundSubtractionSettings* settings, const std::shared_ptr<Data::Business::Scan>& foreground);

  // The background scans of the latest call, range 1 first (a scan in both ranges is listed
  // twice).
  const std::vector<std::shared_ptr<Data::Business::ScanStatistics>>& ScanList() const { return scanList_; }
  const std::string& Filter() const { return filter_; }

 private:
  // The averager over the latest call's reader. It is made on first use and kept while the
  // calls stay with that reader; a call with another reader gets an averager of its own, so
  // that the scans it selects are read from the file they were selected in.
  ScanAverager& Averager();
  std::shared_ptr<Data::Business::Scan> GetForeGroundAvgScan(double startTime, double endTime);
  std::shared_ptr<Data::Business::Scan> GetBackGroundAverageScan(const BackgroundSubtractionSettings* settings);
  // Appends the scans first..last of the reader that pass the filter.
  void GetScanStatistics(std::int32_t firstScan, std::int32_t lastScan);
  // Foreground minus background; FT profiles through a spectrum averager with default options.
  static std::shared_ptr<Data::Business::Scan> Subtract(const std::shared_ptr<Data::Business::Scan>& foreground,
                                                        const std::shared_ptr<Data::Business::Scan>& background);
  std::shared_ptr<Data::Business::Scan> TimeRangeSubtraction(const BackgroundSubtractionSettings& settings,
                                                             double startTime, double endTime);
  std::shared_ptr<Data::Business::Scan> ScanSubtraction(const BackgroundSubtractionSettings* settings,
                                                        bool foregroundUsable,
                                                        const std::shared_ptr<Data::Business::Scan>& foreground);

  std::vector<std::shared_ptr<Data::Business::ScanStatistics>> scanList_;
  std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader_;
  std::string filter_;
  std::shared_ptr<ScanAverager> averager_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
