#pragma once
#include "data/events/ActivationType.h"

namespace VelmorPexton::Corvane::Data::Business {

// One MS/MS step of a scan event: the precursor, its isolation window and the activation.
class IReaction {
 public:
  virtual ~IReaction() = default;

  virtual double PrecursorMass() const = 0;
  virtual double CollisionEnergy() const = 0;
  virtual double IsolationWidth() const = 0;
  virtual bool PrecursorRangeIsValid() const = 0;
  virtual double FirstPrecursorMass() const = 0;
  virtual double LastPrecursorMass() const = 0;
  virtual bool CollisionEnergyValid() const = 0;
  virtual FilterEnums::ActivationType ActivationType() const = 0;
  // True when this reaction is a further activation of the previous reaction's precursor.
  virtual bool MultipleActivation() const = 0;
  virtual double IsolationWidthOffset() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
