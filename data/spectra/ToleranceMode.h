/*
 * Defines the unit codes that Tolerance switches on, plus the name table and type name for generic
 * enum code. A new unit needs a table row and its own case in Tolerance::DeltaAtMass, which
 * otherwise yields 0 for it.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Unit of a Tolerance value. Note the numbering differs from ToleranceUnits.
enum class ToleranceMode : std::int32_t {
  None = 0,
  Amu = 1,
  Mmu = 2,
  Ppm = 3,
};

inline constexpr EnumMember<ToleranceMode> kToleranceModeMembers[] = {
    {ToleranceMode::None, "None", std::nullopt},
    {ToleranceMode::Amu, "Amu", std::nullopt},
    {ToleranceMode::Mmu, "Mmu", std::nullopt},
    {ToleranceMode::Ppm, "Ppm", std::nullopt},
};
constexpr std::span<const EnumMember<ToleranceMode>> EnumMembersFor(ToleranceMode) noexcept {
  return kToleranceModeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ToleranceMode) noexcept {
  return {"VelmorPexton.Corvane.Data", "ToleranceMode"};
}

}  // namespace VelmorPexton::Corvane::Data
