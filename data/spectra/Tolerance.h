#pragma once
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Corvane::Data::Business {

// A tolerance value with its mode, able to give the absolute mass window at a mass.
class Tolerance {
 public:
  static constexpr double DefaultToleranceValue = 10.0;
  static constexpr ToleranceMode DefaultToleranceMode = ToleranceMode::Mmu;

  Tolerance() = default;
  // Copies `from`; with no source both mode and value are zero (None, 0), not the defaults.
  explicit Tolerance(const Tolerance* from);
  Tolerance(ToleranceMode mode, double value) : mode_(mode), value_(value) {}

  ToleranceMode Mode() const { return mode_; }
  void SetMode(ToleranceMode value) { mode_ = value; }
  double Value() const { return value_; }
  void SetValue(double value) { value_ = value; }

  // Amu: value; Mmu: value/1000; Ppm: mass*value/1e6; None and anything else: 0.
  double DeltaAtMass(double mass) const;
  void GetMassLimits(double myMass, double& lowMassLimit, double& highMassLimit) const;

 private:
  ToleranceMode mode_ = DefaultToleranceMode;
  double value_ = DefaultToleranceValue;
};

}  // namespace VelmorPexton::Corvane::Data::Business
