#pragma once
#include <cstdint>
#include <memory>

#include "data/spectra/IMsScanIndexAccess.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan as stored: its packet bytes, the mass calibrators of its event and its index record,
// enough to decode it later without the file.
class IEncodedScan {
 public:
  virtual ~IEncodedScan() = default;
  virtual SharedArray<std::uint8_t> ScanData() const = 0;
  virtual SharedArray<double> MassCalibrators() const = 0;
  virtual std::shared_ptr<IMsScanIndexAccess> ScanIndex() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
