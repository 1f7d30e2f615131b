#include "data/spectra/SpectrumPoint.h"

#include <cmath>

#include "data/core/NumericHelpers.h"

namespace VelmorPexton::Corvane::Data::Business {

std::int32_t SpectrumPoint::GetHashCode() const {
  // fmin keeps a NaN operand from poisoning the sum; a NaN product then contributes 0 below.
  double massPart = mass_ * 50.0;
  massPart = std::isnan(massPart) ? 0.0 : std::fmin(10000.0, massPart);
  double intensityPart = intensity_ / 1000.0;
  intensityPart = std::isnan(intensityPart) ? 0.0 : std::fmin(100000.0, intensityPart);
  return SaturatingToInt32(massPart + intensityPart * 10000.0);
}

}  // namespace VelmorPexton::Corvane::Data::Business
