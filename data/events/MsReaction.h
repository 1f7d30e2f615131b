/*
 * Holds the values of one reaction in memory, each behind a getter from IReaction and a setter.
 * Setters store what they are given without checking it or touching another field, so related
 * values have to be set together by the caller. MsOrderTable reads the multiple activation flag to
 * group reactions into stages.
 */
#pragma once
#include "data/events/ActivationType.h"
#include "data/events/IReaction.h"

namespace VelmorPexton::Corvane::Data::Business {

// A plain, editable reaction; all values zero or false when new.
class MsReaction : public IReaction {
 public:
  MsReaction() = default;

  double PrecursorMass() const override { return precursorMass_; }
  void SetPrecursorMass(double value) { precursorMass_ = value; }
  double CollisionEnergy() const override { return collisionEnergy_; }
  void SetCollisionEnergy(double value) { collisionEnergy_ = value; }
  double IsolationWidth() const override { return isolationWidth_; }
  void SetIsolationWidth(double value) { isolationWidth_ = value; }
  bool PrecursorRangeIsValid() const override { return precursorRangeIsValid_; }
  // Independent of the first and last precursor mass: setting those does not raise this flag, and
  // raising it does not check their order.
  void SetPrecursorRangeIsValid(bool value) { precursorRangeIsValid_ = value; }
  double FirstPrecursorMass() const override { return firstPrecursorMass_; }
  void SetFirstPrecursorMass(double value) { firstPrecursorMass_ = value; }
  double LastPrecursorMass() const override { return lastPrecursorMass_; }
  void SetLastPrecursorMass(double value) { lastPrecursorMass_ = value; }
  bool CollisionEnergyValid() const override { return collisionEnergyValid_; }
  // Setting an energy leaves this flag as it was, so a new reaction given just an energy still
  // reports it as not valid.
  void SetCollisionEnergyValid(bool value) { collisionEnergyValid_ = value; }
  // The method's name hides the enum's inside the class, hence the FilterEnums qualifier.
  FilterEnums::ActivationType ActivationType() const override { return activationType_; }
  void SetActivationType(FilterEnums::ActivationType value) { activationType_ = value; }
  bool MultipleActivation() const override { return multipleActivation_; }
  // Stages already built by MsOrderTable are not regrouped when this changes.
  void SetMultipleActivation(bool value) { multipleActivation_ = value; }
  double IsolationWidthOffset() const override { return isolationWidthOffset_; }
  void SetIsolationWidthOffset(double value) { isolationWidthOffset_ = value; }

 private:
  double precursorMass_ = 0.0;
  double collisionEnergy_ = 0.0;
  double isolationWidth_ = 0.0;
  bool precursorRangeIsValid_ = false;
  double firstPrecursorMass_ = 0.0;
  double lastPrecursorMass_ = 0.0;
  bool collisionEnergyValid_ = false;
  FilterEnums::ActivationType activationType_ =
      FilterEnums::ActivationType::CollisionInducedDissociation;
  bool multipleActivation_ = false;
  double isolationWidthOffset_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
