/*
 * Evaluates the calibration polynomial and its inverse, both from coefficients and cached products
 * kept by the setters.
 */
#include "data/spectra/MassToFrequencyConverter.h"

#include <cmath>

namespace VelmorPexton::Corvane::Data::Business {

double MassToFrequencyConverter::ConvertFrequenceToMass(double sample) const {
  const double f = baseFrequency_ - sample * deltaFrequency_;
  const double f2 = f * f;
  return coefficient1_ / f + coefficient2_ / f2 + coefficient3_ / (f2 * f2);
}

double MassToFrequencyConverter::ConvertMassToFrequency(double mass) const {
  if (coefficient1_ != 0.0) {
    // Positive root of mass*f^2 - C1*f - C2 = 0.
    return (std::sqrt(mass * 4.0 * coefficient2_ + coefficient1Squared_) + coefficient1_) / (2.0 * mass);
  }
  // Solves the same kind of quadratic for f^2, hence the outer root. With C2 = 400, C3 = 0 and
  // mass 4, f^2 = 800 / 8 = 100 and f = 10.
  return std::sqrt((std::sqrt(mass * coefficient3Times4_ + coefficient2Squared_) + coefficient2_) / (2.0 * mass));
}

}  // namespace VelmorPexton::Corvane::Data::Business
