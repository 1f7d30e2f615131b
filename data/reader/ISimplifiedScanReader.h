#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/events/IScanEvent.h"
#include "data/spectra/ISimpleScanAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Light reads of a scan: parallel mass and intensity arrays, and scan events of a range.
class ISimplifiedScanReader {
 public:
  virtual ~ISimplifiedScanReader() = default;
  virtual std::shared_ptr<ISimpleScanAccess> GetSimplifiedScan(std::int32_t scanNumber) = 0;
  virtual std::shared_ptr<ISimpleScanAccess> GetSimplifiedCentroids(std::int32_t scanNumber) = 0;
  virtual std::vector<std::shared_ptr<IScanEvent>> GetScanEvents(std::int32_t firstScanNumber,
                                                                 std::int32_t lastScanNumber) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
