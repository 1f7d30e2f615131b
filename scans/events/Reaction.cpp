/*
 * Turns a stored reaction, another IReaction or loose values into the object's fields and the
 * flags packed in its activation word. The constructors here and Load end in the same pair of
 * calls: InitialFields for the plain values, then InitialValidFlags for what the word encodes. The
 * raw word is kept beside the decoded flags, and CompareTo goes back to it for the activation
 * code.
 */
#include "scans/events/Reaction.h"

#include <cmath>

#include "container/io/ReaderExtensionMethods.h"
#include "scans/events/MsReactionStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

using FileIoStructs::MsReactionStruct;

namespace {
constexpr double kTolerance = 1e-6;

// Differences below 1e-6 count as equal: 500.0000004 against 500 gives 0, while 500.00001 against
// 500 gives 1.
std::int32_t CompareWithTolerance(double a, double b) noexcept {
  const double d = a - b;
  if (std::fabs(d) < kTolerance) return 0;
  return d > 0 ? 1 : -1;
}

// The code sits in bits 1 to 8: the word 0x0B shifts down to 5, and the mask removes bit 12 and
// whatever else lies above.
std::uint32_t ActivationCode(std::uint32_t word) noexcept { return (word >> 1) & 0xFFu; }
}  // namespace

Reaction::Reaction(std::uint32_t collisionEnergyValidEx, bool precursorRangeIsValid, double precursorMass,
                   double isolationWidth, double collisionEnergy, double firstPrecursorMass, double lastPrecursorMass,
                   double isolationWidthOffset) {
  InitialFields(collisionEnergyValidEx, precursorRangeIsValid, precursorMass, isolationWidth, collisionEnergy,
                firstPrecursorMass, lastPrecursorMass, isolationWidthOffset);
  InitialValidFlags(collisionEnergyValidEx);
}

Reaction::Reaction(const Data::Business::IReaction& other) {
  // Packs the word the way InitialValidFlags unpacks it. A valid energy, code 5 and the multiple
  // flag give 1 + 10 + 4096, or 0x100B. The interface offers no other bits, so the rest stay zero.
  std::uint32_t word = other.CollisionEnergyValid() ? 1u : 0u;
  word |= (static_cast<std::uint32_t>(other.ActivationType()) & 0xFFu) << 1;
  if (other.MultipleActivation()) word |= 1u << 12;
  InitialFields(word, other.PrecursorRangeIsValid(), other.PrecursorMass(), other.IsolationWidth(),
                other.CollisionEnergy(), other.FirstPrecursorMass(), other.LastPrecursorMass(),
                other.IsolationWidthOffset());
  InitialValidFlags(word);
}

std::int64_t Reaction::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                            std::int32_t fileRevision) {
  std::int64_t position = offset;
  MsReactionStruct stored;
  if (fileRevision >= 66) {
    stored = Readers::ReadStructureExt<MsReactionStruct>(reader, position);
  } else if (fileRevision == 65) {
    stored = Readers::ReadPreviousRevisionAndConvertExt<MsReactionStruct, FileIoStructs::MsReactionStruct3>(reader,
                                                                                                          position);
  } else if (fileRevision >= 31) {
    stored = Readers::ReadPreviousRevisionAndConvertExt<MsReactionStruct, FileIoStructs::MsReactionStruct2>(reader,
                                                                                                          position);
  } else {
    stored = Readers::ReadPreviousRevisionAndConvertExt<MsReactionStruct, FileIoStructs::MsReactionStruct1>(reader,
                                                                                                          position);
  }
  // The 24-byte layout ends before the word at offset 24, so these reactions get 1: energy valid,
  // code 0.
  const std::uint32_t word = fileRevision < 31 ? 1u : stored.CollisionEnergyValid;
  // Revisions 31 to 64 have padding at offset 28, where later ones keep RangeIsValid, so the range
  // is ignored for them. The width offset at 48 exists only from 66 on.
  const bool hasRange = fileRevision > 64;
  InitialFields(word, hasRange && stored.RangeIsValid > 0, stored.PrecursorMass, stored.IsolationWidth,
                stored.CollisionEnergy, hasRange ? stored.FirstPrecursorMass : 0.0,
                hasRange ? stored.LastPrecursorMass : 0.0, fileRevision >= 66 ? stored.IsolationWidthOffset : 0.0);
  InitialValidFlags(word);
  return position - offset;
}

void Reaction::InitialFields(std::uint32_t word, bool rangeValid, double precursorMass, double isolationWidth,
                             double collisionEnergy, double firstPrecursorMass, double lastPrecursorMass,
                             double isolationWidthOffset) noexcept {
  collisionEnergyValidEx_ = word;
  precursorRangeIsValid_ = rangeValid;
  precursorMass_ = precursorMass;
  isolationWidth_ = isolationWidth;
  collisionEnergy_ = collisionEnergy;
  firstPrecursorMass_ = firstPrecursorMass;
  lastPrecursorMass_ = lastPrecursorMass;
  isolationWidthOffset_ = isolationWidthOffset;
}

void Reaction::InitialValidFlags(std::uint32_t word) noexcept {
  // Energy validity is bit 0; the activation is "named" unless the word is the plain
  // "energy valid, CID" of older files. A fresh activation type and multiple flag are derived
  // every time, so that a reused object never keeps stale ones.
  collisionEnergyValid_ = (word & 1u) != 0;
  isPrecursorEnergiesValid_ = collisionEnergyValid_;
  useNamedActivation_ = (word & 0xFFFFu) != 1u;
  const std::uint32_t code = ActivationCode(word);
  // Codes from 38 to 255 fall back to collision-induced dissociation, but the raw word still holds
  // them and CompareTo still tells them apart.
  activationType_ = code < 38 ? static_cast<Data::FilterEnums::ActivationType>(code)
                              : Data::FilterEnums::ActivationType::CollisionInducedDissociation;
  multipleActivation_ = (word & (1u << 12)) != 0;
}

std::int32_t Reaction::CompareTo(const Reaction& other) const noexcept {
  std::int32_t d = 0;
  if ((d = CompareWithTolerance(precursorMass_, other.precursorMass_)) != 0) return d;
  if ((d = CompareWithTolerance(isolationWidth_, other.isolationWidth_)) != 0) return d;
  if ((d = CompareWithTolerance(collisionEnergy_, other.collisionEnergy_)) != 0) return d;
  // Only the code decides here. Words that differ just in bit 0 or above bit 8 go on to the later
  // steps and may compare as equal.
  if (collisionEnergyValidEx_ != other.collisionEnergyValidEx_) {
    const std::uint32_t a = ActivationCode(collisionEnergyValidEx_);
    const std::uint32_t b = ActivationCode(other.collisionEnergyValidEx_);
    if (a != b) return a < b ? -1 : 1;
  }
  if (precursorRangeIsValid_ != other.precursorRangeIsValid_) return precursorRangeIsValid_ ? 1 : -1;
  // Both sides have the same flag by now. Without a valid range the two masses are left out, so
  // leftover values cannot separate two reactions.
  if (precursorRangeIsValid_) {
    if ((d = CompareWithTolerance(firstPrecursorMass_, other.firstPrecursorMass_)) != 0) return d;
    if ((d = CompareWithTolerance(lastPrecursorMass_, other.lastPrecursorMass_)) != 0) return d;
  }
  return CompareWithTolerance(isolationWidthOffset_, other.isolationWidthOffset_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
