#pragma once
#include <cstdint>

#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The scan range, time range, mass range and intensity maxima of one device's run.
class IRunHeaderAccess {
 public:
  virtual ~IRunHeaderAccess() = default;

  virtual std::int32_t FirstSpectrum() const = 0;
  virtual std::int32_t LastSpectrum() const = 0;
  // Minutes.
  virtual double StartTime() const = 0;
  virtual double EndTime() const = 0;
  virtual double LowMass() const = 0;
  virtual double HighMass() const = 0;
  virtual double MassResolution() const = 0;
  virtual double ExpectedRuntime() const = 0;
  virtual double MaxIntegratedIntensity() const = 0;
  virtual std::int32_t MaxIntensity() const = 0;
  virtual ToleranceUnits ToleranceUnit() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
