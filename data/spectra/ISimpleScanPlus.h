#pragma once
#include <cstdint>

#include "data/spectra/ISimpleScanAccess.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Masses and intensities with charge, resolution and noise per mass.
class ISimpleScanPlus : public virtual ISimpleScanAccess {
 public:
  virtual SharedArray<std::int32_t> Charge() const = 0;
  virtual SharedArray<float> Resolution() const = 0;
  virtual void SetResolution(SharedArray<float> value) = 0;
  virtual SharedArray<float> Noise() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
