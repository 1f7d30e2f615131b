/*
 * Numbers the activation types and pairs each number with its text name, so that code can turn one
 * into the other without a switch of its own. The enum fixes the values, the table lists one row
 * per enumerator in the same ascending order, and the EnumMembersFor overload hands that table out
 * as a span. Generic code needs only a value of the enum type to reach the right table. An
 * enumerator added here needs a row in the table too, because nothing ties the two together at
 * compile time.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Activation (dissociation) type of a reaction. Any is 6, between HCD and SA activation;
// ModeC to ModeZ are further instrument-defined modes.
enum class ActivationType : std::int32_t {
  CollisionInducedDissociation = 0,
  MultiPhotonDissociation = 1,
  ElectronCaptureDissociation = 2,
  PQD = 3,
  ElectronTransferDissociation = 4,
  HigherEnergyCollisionalDissociation = 5,
  // Any sits inside the numeric range, so an ordered test such as value < Any would leave out
  // SAactivation (7) and everything after it. A value-initialised ActivationType is 0,
  // CollisionInducedDissociation, and not Any.
  Any = 6,
  SAactivation = 7,
  ProtonTransferReaction = 8,
  NegativeElectronTransferDissociation = 9,
  NegativeProtonTransferReaction = 10,
  UltraVioletPhotoDissociation = 11,
  ElectronInducedDissociation = 12,
  ElectronEnergy = 13,
  ModeC = 14,
  ModeD = 15,
  ModeE = 16,
  ModeF = 17,
  ModeG = 18,
  ModeH = 19,
  ModeI = 20,
  ModeJ = 21,
  ModeK = 22,
  ModeL = 23,
  ModeM = 24,
  ModeN = 25,
  ModeO = 26,
  ModeP = 27,
  ModeQ = 28,
  ModeR = 29,
  ModeS = 30,
  ModeT = 31,
  ModeU = 32,
  ModeV = 33,
  ModeW = 34,
  ModeX = 35,
  ModeY = 36,
  ModeZ = 37,
  // One past ModeZ (37), yet it has its own row in the table, so a walk over the table also yields
  // this entry.
  LastActivation = 38,
};

// Each row holds the value, its name and an optional second text, which only
// HigherEnergyCollisionalDissociation fills, with "hcd". The 39 rows cover 0 to 38 without gaps.
inline constexpr EnumMember<ActivationType> kActivationTypeMembers[] = {
    {ActivationType::CollisionInducedDissociation, "CollisionInducedDissociation", std::nullopt},
    {ActivationType::MultiPhotonDissociation, "MultiPhotonDissociation", std::nullopt},
    {ActivationType::ElectronCaptureDissociation, "ElectronCaptureDissociation", std::nullopt},
    {ActivationType::PQD, "PQD", std::nullopt},
    {ActivationType::ElectronTransferDissociation, "ElectronTransferDissociation", std::nullopt},
    {ActivationType::HigherEnergyCollisionalDissociation, "HigherEnergyCollisionalDissociation",
     "hcd"},
    {ActivationType::Any, "Any", std::nullopt},
    {ActivationType::SAactivation, "SAactivation", std::nullopt},
    {ActivationType::ProtonTransferReaction, "ProtonTransferReaction", std::nullopt},
    {ActivationType::NegativeElectronTransferDissociation, "NegativeElectronTransferDissociation",
     std::nullopt},
    {ActivationType::NegativeProtonTransferReaction, "NegativeProtonTransferReaction",
     std::nullopt},
    {ActivationType::UltraVioletPhotoDissociation, "UltraVioletPhotoDissociation", std::nullopt},
    {ActivationType::ElectronInducedDissociation, "ElectronInducedDissociation", std::nullopt},
    {ActivationType::ElectronEnergy, "ElectronEnergy", std::nullopt},
    {ActivationType::ModeC, "ModeC", std::nullopt},
    {ActivationType::ModeD, "ModeD", std::nullopt},
    {ActivationType::ModeE, "ModeE", std::nullopt},
    {ActivationType::ModeF, "ModeF", std::nullopt},
    {ActivationType::ModeG, "ModeG", std::nullopt},
    {ActivationType::ModeH, "ModeH", std::nullopt},
    {ActivationType::ModeI, "ModeI", std::nullopt},
    {ActivationType::ModeJ, "ModeJ", std::nullopt},
    {ActivationType::ModeK, "ModeK", std::nullopt},
    {ActivationType::ModeL, "ModeL", std::nullopt},
    {ActivationType::ModeM, "ModeM", std::nullopt},
    {ActivationType::ModeN, "ModeN", std::nullopt},
    {ActivationType::ModeO, "ModeO", std::nullopt},
    {ActivationType::ModeP, "ModeP", std::nullopt},
    {ActivationType::ModeQ, "ModeQ", std::nullopt},
    {ActivationType::ModeR, "ModeR", std::nullopt},
    {ActivationType::ModeS, "ModeS", std::nullopt},
    {ActivationType::ModeT, "ModeT", std::nullopt},
    {ActivationType::ModeU, "ModeU", std::nullopt},
    {ActivationType::ModeV, "ModeV", std::nullopt},
    {ActivationType::ModeW, "ModeW", std::nullopt},
    {ActivationType::ModeX, "ModeX", std::nullopt},
    {ActivationType::ModeY, "ModeY", std::nullopt},
    {ActivationType::ModeZ, "ModeZ", std::nullopt},
    {ActivationType::LastActivation, "LastActivation", std::nullopt},
};
// The argument only selects the overload by its type; its value is ignored, so any ActivationType
// gives the whole table. The span points at a constant with static storage and stays valid for the
// whole run.
constexpr std::span<const EnumMember<ActivationType>> EnumMembersFor(ActivationType) noexcept {
  return kActivationTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
