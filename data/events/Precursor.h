#pragma once
#include <string>
#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

// A precursor mass with the code and energy of its activation.
class Precursor {
 public:
  Precursor() = default;

  double Mass() const { return mass_; }
  void SetMass(double value) { mass_ = value; }
  const std::string& ActivationCode() const { return activationCode_; }
  void SetActivationCode(std::string value) { activationCode_ = std::move(value); }
  double ActivationEnergy() const { return activationEnergy_; }
  void SetActivationEnergy(double value) { activationEnergy_ = value; }
  // Number of decimals written; takes no part in comparisons.
  int Precision() const { return precision_; }
  void SetPrecision(int value) { precision_ = value; }

  // Orders by activation code (UTF-16 code unit by code unit), then activation energy, then
  // mass; NaN sorts below every number and equals NaN. Returns -1, 0 or 1.
  int CompareTo(const Precursor& other) const;

  friend bool operator<(const Precursor& a, const Precursor& b) { return a.CompareTo(b) < 0; }

 private:
  double mass_ = 0.0;
  std::string activationCode_;
  double activationEnergy_ = 0.0;
  int precision_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
