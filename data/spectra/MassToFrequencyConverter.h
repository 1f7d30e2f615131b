#pragma once
#include <memory>

#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// The frequency/mass calibration of one FT scan segment: mass = C1/f + C2/f^2 + C3/f^4, with
// the frequency of sample i being BaseFrequency - i * DeltaFrequency.
class MassToFrequencyConverter {
 public:
  MassToFrequencyConverter() = default;

  double Coefficient1() const { return coefficient1_; }
  void SetCoefficient1(double value) {
    coefficient1_ = value;
    coefficient1Squared_ = value * value;
  }
  double Coefficient2() const { return coefficient2_; }
  void SetCoefficient2(double value) {
    coefficient2_ = value;
    coefficient2Squared_ = value * value;
  }
  double Coefficient3() const { return coefficient3_; }
  void SetCoefficient3(double value) {
    coefficient3_ = value;
    coefficient3Times4_ = 4.0 * value;
  }
  double BaseFrequency() const { return baseFrequency_; }
  void SetBaseFrequency(double value) { baseFrequency_ = value; }
  double DeltaFrequency() const { return deltaFrequency_; }
  void SetDeltaFrequency(double value) { deltaFrequency_ = value; }
  double HighestMass() const { return highestMass_; }
  void SetHighestMass(double value) { highestMass_ = value; }
  const std::shared_ptr<Interfaces::IRangeAccess>& SegmentRange() const { return segmentRange_; }
  void SetSegmentRange(std::shared_ptr<Interfaces::IRangeAccess> value) { segmentRange_ = std::move(value); }

  // Mass at (possibly fractional) sample index `sample`.
  double ConvertFrequenceToMass(double sample) const;
  // Frequency of `mass`. With C1 set the calibration is taken as C1/f + C2/f^2 (C3 is not
  // part of that inversion); with C1 = 0 as C2/f^2 + C3/f^4.
  double ConvertMassToFrequency(double mass) const;

 private:
  double coefficient1_ = 0.0;
  double coefficient2_ = 0.0;
  double coefficient2Squared_ = 0.0;
  double coefficient3_ = 0.0;
  double coefficient3Times4_ = 0.0;
  double coefficient1Squared_ = 0.0;
  double baseFrequency_ = 0.0;
  double deltaFrequency_ = 0.0;
  double highestMass_ = 0.0;
  std::shared_ptr<Interfaces::IRangeAccess> segmentRange_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
