/*
 * Declares the wider averaging interface, which adds mass options to each way of selecting scans
 * and can also subtract one scan from another. It inherits the simpler averaging calls and the
 * cache size setting, so one object offers both sets. The bases are virtual, so a class that also
 * reaches them by another path through virtual inheritance still has one copy of each.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/spectra/IScanAverage.h"
#include "data/spectra/IScanCache.h"
#include "data/spectra/IScanCreator.h"

namespace VelmorPexton::Corvane::Data::Business {
class MassOptions;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

class IScanFilter;

// The averager's entry points with mass options (null: the reader's defaults), filter objects,
// scan-number lists and background subtraction.
class IScanAveragePlus : public virtual IScanCache, public virtual IScanAverage {
 public:
  // The scan source of FT profile averaging (null: the averager reads the file itself).
  virtual std::shared_ptr<IScanCreator> ScanReader() const = 0;
  // The pointer is shared, so the caller may keep using the same creator after handing it over.
  virtual void SetScanReader(std::shared_ptr<IScanCreator> value) = 0;
  virtual std::shared_ptr<Business::Scan> AverageScansInTimeRange(
      double startTime, double endTime, const std::string& filter,
      const std::shared_ptr<Business::MassOptions>& options) = 0;
  // Differs from the overload above only in the type of the filter. A bare nullptr converts to
  // both std::string and shared_ptr and makes the call ambiguous, so a null filter object has to
  // be passed as a typed pointer.
  virtual std::shared_ptr<Business::Scan> AverageScansInTimeRange(
      double startTime, double endTime, const std::shared_ptr<IScanFilter>& filter,
      const std::shared_ptr<Business::MassOptions>& options) = 0;
  virtual std::shared_ptr<Business::Scan> AverageScansInScanRange(
      std::int32_t startScan, std::int32_t endScan, const std::string& filter,
      const std::shared_ptr<Business::MassOptions>& options) = 0;
  virtual std::shared_ptr<Business::Scan> AverageScansInScanRange(
      std::int32_t startScan, std::int32_t endScan, const std::shared_ptr<IScanFilter>& filter,
      const std::shared_ptr<Business::MassOptions>& options) = 0;
  virtual std::shared_ptr<Business::Scan> AverageScans(
      const std::vector<std::shared_ptr<Business::ScanStatistics>>& scanStatsList,
      const std::shared_ptr<Business::MassOptions>& options) = 0;
  // Names the scans one by one, so they need not be neighbours as in a scan range.
  virtual std::shared_ptr<Business::Scan> AverageScans(const std::vector<std::int32_t>& scans,
                                                       const std::shared_ptr<Business::MassOptions>& options,
                                                       bool alwaysMergeSegments) = 0;
  // Takes Scan objects and not scan numbers, so the results of the averaging methods above can be
  // used as foreground or background.
  virtual std::shared_ptr<Business::Scan> SubtractScans(const std::shared_ptr<Business::Scan>& foreground,
                                                        const std::shared_ptr<Business::Scan>& background,
                                                        const std::shared_ptr<Business::MassOptions>& options) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
