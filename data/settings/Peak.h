#pragma once
// Minimal detected chromatographic peak: only what its decorations need (construction, copy and
// the noise level). The processing-method records extend it with the peak's points and areas.
#include "data/core/CorvaneDataObject.h"

namespace VelmorPexton::Corvane::Data::Business {

class Peak : public CorvaneDataObject {
 public:
  Peak() = default;

  // Noise level at the peak; -1 means not available.
  double Noise() const { return noise_; }
  void SetNoise(double value) { noise_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double noise_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
