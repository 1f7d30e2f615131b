#pragma once

namespace VelmorPexton::Corvane::Data::Interfaces {

// One qualifier ion of an ion-ratio confirmation: its mass, the expected ratio to the quantifier
// ion and the allowed window, both in percent.
class IIonRatioConfirmationTestAccess {
 public:
  virtual ~IIonRatioConfirmationTestAccess() = default;

  virtual double MZ() const = 0;
  virtual double TargetRatio() const = 0;
  virtual double WindowPercent() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
