#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// The maximizing-masses test: how many masses must peak together for a peak to count.
class IMaximizingMassesAccess {
 public:
  virtual ~IMaximizingMassesAccess() = default;

  virtual std::int32_t MassRequired() const = 0;
  virtual double PercentMassesFound() const = 0;
  virtual double MinimumPeakSeparation() const = 0;
  virtual std::int32_t WindowSize() const = 0;
  virtual std::int32_t FilterWidth() const = 0;
  virtual std::int32_t BackgroundWidth() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
