/*
 * Declares an averager that turns a selection of scans into one Scan. The selection is a time
 * range or a scan-number range, each with a filter text, or an explicit list of scan statistics.
 * The FT options are set on the object and not passed with a call, while a tolerance can be given
 * per call.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/FtAverageOptions.h"
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Corvane::Data::Business {
// Forward declarations are enough here because both types appear only inside shared_ptr; code that
// looks into a result needs the full headers.
class Scan;
class ScanStatistics;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

// Averages the scans of one reader chosen by time range, scan range and filter text. A null
// result means that no scan was selected.
class IScanAverage {
 public:
  virtual ~IScanAverage() = default;
  // Handed out as a const reference, so changing an option means copying the object, editing the
  // copy and passing it to SetFtOptions.
  virtual const FtAverageOptions& FtOptions() const = 0;
  virtual void SetFtOptions(const FtAverageOptions& value) = 0;
  virtual std::shared_ptr<Business::Scan> GetAverageScanInTimeRange(double startTime, double endTime,
                                                                    const std::string& filter) = 0;
  // The tolerance is a bare number, so toleranceMode travels with it to say how it is to be read.
  virtual std::shared_ptr<Business::Scan> GetAverageScanInTimeRange(double startTime, double endTime,
                                                                    const std::string& filter, double tolerance,
                                                                    ToleranceMode toleranceMode) = 0;
  virtual std::shared_ptr<Business::Scan> GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                    const std::string& filter) = 0;
  virtual std::shared_ptr<Business::Scan> GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                    const std::string& filter, double tolerance,
                                                                    ToleranceMode toleranceMode) = 0;
  virtual std::shared_ptr<Business::Scan> AverageSpectra(
      const std::vector<std::shared_ptr<Business::ScanStatistics>>& scanStatsList) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
