#pragma once
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Parallel mass and intensity arrays of one spectrum (either may be missing).
class ISimpleScanAccess {
 public:
  virtual ~ISimpleScanAccess() = default;
  virtual SharedArray<double> Masses() const = 0;
  virtual SharedArray<double> Intensities() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
