#pragma once
#include <vector>

#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Per trace, the base-peak mass of every point; null for a trace without them.
class IChromatogramBasePeaks {
 public:
  virtual ~IChromatogramBasePeaks() = default;
  virtual std::vector<SharedArray<double>> BasePeakArray() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
