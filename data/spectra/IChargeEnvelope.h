#pragma once
#include <cstdint>

#include "data/spectra/IChargeEnvelopeSummary.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A charge envelope with the positions of its centroids.
class IChargeEnvelope : public virtual IChargeEnvelopeSummary {
 public:
  // Positions of the envelope's centroids in the centroid list (missing until grouped).
  virtual SharedArray<std::int32_t> Peaks() const = 0;
  virtual void SetPeaks(SharedArray<std::int32_t> value) = 0;
  virtual void SetTopPeakCentroidId(std::int32_t value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
