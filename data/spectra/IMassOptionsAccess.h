#pragma once
#include <cstdint>
#include <string>

#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A mass tolerance with its unit and the number of decimals used to show masses.
class IMassOptionsAccess {
 public:
  virtual ~IMassOptionsAccess() = default;
  virtual double Tolerance() const = 0;
  virtual std::int32_t Precision() const = 0;
  virtual Data::ToleranceUnits ToleranceUnits() const = 0;
  virtual std::string ToleranceString() const = 0;
  // The absolute tolerance in mass units at `mass`.
  virtual double GetToleranceAtMass(double mass) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
