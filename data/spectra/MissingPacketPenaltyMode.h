/*
 * Defines the penalty modes and the data that lets generic enum code list them and name their
 * type. The two functions are overloads chosen by the enum type of their argument.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Penalty applied when an expected isotope peak is missing from a spectral fit.
enum class MissingPacketPenaltyMode : std::int32_t {
  // The numbers are explicit, so reordering the lines does not change a mode's value.
  Penalty1StdDevMode = 0,
  Penalty4StdDevMode = 1,
  Penalty16StdDevMode = 2,
  PenaltyClosestMatchMode = 3,
  PenaltyAutomaticMode = 4,
  PenaltyIonStatistic = 5,
};

// Has one row per enumerator; a new mode needs a row here to be listed.
inline constexpr EnumMember<MissingPacketPenaltyMode> kMissingPacketPenaltyModeMembers[] = {
    {MissingPacketPenaltyMode::Penalty1StdDevMode, "Penalty1StdDevMode", std::nullopt},
    {MissingPacketPenaltyMode::Penalty4StdDevMode, "Penalty4StdDevMode", std::nullopt},
    {MissingPacketPenaltyMode::Penalty16StdDevMode, "Penalty16StdDevMode", std::nullopt},
    {MissingPacketPenaltyMode::PenaltyClosestMatchMode, "PenaltyClosestMatchMode", std::nullopt},
    {MissingPacketPenaltyMode::PenaltyAutomaticMode, "PenaltyAutomaticMode", std::nullopt},
    {MissingPacketPenaltyMode::PenaltyIonStatistic, "PenaltyIonStatistic", std::nullopt},
};
// The argument only selects the overload and its value is ignored. The span views a static array,
// so it stays valid.
constexpr std::span<const EnumMember<MissingPacketPenaltyMode>> EnumMembersFor(MissingPacketPenaltyMode) noexcept {
  return kMissingPacketPenaltyModeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(MissingPacketPenaltyMode) noexcept {
  return {"VelmorPexton.Corvane.Data", "MissingPacketPenaltyMode"};
}

}  // namespace VelmorPexton::Corvane::Data
