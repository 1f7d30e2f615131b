#pragma once
#include <cstdint>

#include "container/io/IMemoryReader.h"
#include "data/events/ActivationType.h"
#include "data/events/IReaction.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// One MS/MS step of a stored scan event. The activation word packs: bit 0 energy valid,
// bits 1-8 the activation type, bit 12 a further activation of the previous precursor.
class Reaction : public Data::Business::IReaction {
 public:
  Reaction() = default;
  Reaction(std::uint32_t collisionEnergyValidEx, bool precursorRangeIsValid, double precursorMass,
           double isolationWidth, double collisionEnergy, double firstPrecursorMass, double lastPrecursorMass,
           double isolationWidthOffset);
  // Copies any reaction, rebuilding the activation word from its flags.
  explicit Reaction(const Data::Business::IReaction& other);

  // Reads the reaction stored at `offset` in the layout of `fileRevision`; returns the bytes
  // consumed.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);

  double PrecursorMass() const override { return precursorMass_; }
  double CollisionEnergy() const override { return collisionEnergy_; }
  double IsolationWidth() const override { return isolationWidth_; }
  bool PrecursorRangeIsValid() const override { return precursorRangeIsValid_; }
  double FirstPrecursorMass() const override { return firstPrecursorMass_; }
  double LastPrecursorMass() const override { return lastPrecursorMass_; }
  bool CollisionEnergyValid() const override { return collisionEnergyValid_; }
  Data::FilterEnums::ActivationType ActivationType() const override { return activationType_; }
  bool MultipleActivation() const override { return multipleActivation_; }
  double IsolationWidthOffset() const override { return isolationWidthOffset_; }

  // The activation word as read or built.
  std::uint32_t CollisionEnergyValidEx() const noexcept { return collisionEnergyValidEx_; }
  bool IsPrecursorEnergiesValid() const noexcept { return isPrecursorEnergiesValid_; }
  // The activation type was given explicitly (anything but the plain "energy valid" word).
  bool UseNamedActivation() const noexcept { return useNamedActivation_; }

  // Order with a tolerance of 1e-6 on the doubles: precursor mass, isolation width, energy,
  // activation code, precursor range, isolation offset. Not transitive: never hand it to a
  // sorted container as its comparator.
  std::int32_t CompareTo(const Reaction& other) const noexcept;
  bool Equals(const Reaction& other) const noexcept { return CompareTo(other) == 0; }
  Reaction DeepClone() const { return *this; }

 private:
  void InitialFields(std::uint32_t word, bool rangeValid, double precursorMass, double isolationWidth,
                     double collisionEnergy, double firstPrecursorMass, double lastPrecursorMass,
                     double isolationWidthOffset) noexcept;
  void InitialValidFlags(std::uint32_t word) noexcept;

  bool multipleActivation_ = false;
  std::uint32_t collisionEnergyValidEx_ = 0;
  bool collisionEnergyValid_ = false;
  bool isPrecursorEnergiesValid_ = false;
  bool useNamedActivation_ = false;
  Data::FilterEnums::ActivationType activationType_ = Data::FilterEnums::ActivationType::CollisionInducedDissociation;
  double collisionEnergy_ = 0.0;
  double firstPrecursorMass_ = 0.0;
  bool precursorRangeIsValid_ = false;
  double isolationWidth_ = 0.0;
  double isolationWidthOffset_ = 0.0;
  double lastPrecursorMass_ = 0.0;
  double precursorMass_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
