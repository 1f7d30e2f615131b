#pragma once
#include <cstdint>
#include <vector>

#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The result of a chromatogram request: per trace, in request order, its times (minutes),
// intensities and scan numbers. An entry may be null when a trace has no data.
class IChromatogramData {
 public:
  virtual ~IChromatogramData() = default;
  virtual std::vector<SharedArray<double>> PositionsArray() const = 0;
  virtual std::vector<SharedArray<std::int32_t>> ScanNumbersArray() const = 0;
  virtual std::vector<SharedArray<double>> IntensitiesArray() const = 0;
  // Number of traces.
  virtual std::int32_t Length() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
