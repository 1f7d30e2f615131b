/*
 * Turns a tolerance into an absolute mass offset and applies it symmetrically around a mass. At
 * mass 500, a value of 10 gives 0.005 in Ppm mode, hence limits 499.995 and 500.005; in None mode
 * both limits equal the mass.
 */
#include "data/spectra/Tolerance.h"

namespace VelmorPexton::Corvane::Data::Business {

Tolerance::Tolerance(const Tolerance* from) : mode_(ToleranceMode::None), value_(0.0) {
  if (from != nullptr) {
    mode_ = from->mode_;
    value_ = from->value_;
  }
}

double Tolerance::DeltaAtMass(double mass) const {
  switch (mode_) {
    case ToleranceMode::Amu: return value_;
    case ToleranceMode::Mmu: return value_ / 1000.0;
    case ToleranceMode::Ppm: return mass * value_ / 1000000.0;
    case ToleranceMode::None: break;
  }
  return 0.0;
}

void Tolerance::GetMassLimits(double myMass, double& lowMassLimit, double& highMassLimit) const {
  const double delta = DeltaAtMass(myMass);
  lowMassLimit = myMass - delta;
  highMassLimit = myMass + delta;
}

}  // namespace VelmorPexton::Corvane::Data::Business
