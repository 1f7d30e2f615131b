#pragma once
#include <cstdint>
#include <string>

#include "data/spectra/IMsScanIndexAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Scan index values plus the fields used by ultraviolet, analog and photodiode-array scans.
class IScanStatisticsAccess : public IMsScanIndexAccess {
 public:
  virtual double LongWavelength() const = 0;
  virtual double ShortWavelength() const = 0;
  virtual std::int32_t NumberOfChannels() const = 0;
  virtual double Frequency() const = 0;
  virtual bool IsUniformTime() const = 0;
  virtual double AbsorbanceUnitScale() const = 0;
  virtual double WavelengthStep() const = 0;
  // The scan-type (filter) text; may be produced on first request.
  virtual std::string ScanType() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
