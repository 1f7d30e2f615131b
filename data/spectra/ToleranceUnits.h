/*
 * Defines three mass units with their name table and type name. Convert to ToleranceMode by name,
 * not by cast: ppm is 1 here, but 1 means Amu there, and this enum has no counterpart for None.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Unit of a mass tolerance.
enum class ToleranceUnits : std::int32_t {
  mmu = 0,
  ppm = 1,
  amu = 2,
};

inline constexpr EnumMember<ToleranceUnits> kToleranceUnitsMembers[] = {
    {ToleranceUnits::mmu, "mmu", std::nullopt},
    {ToleranceUnits::ppm, "ppm", std::nullopt},
    {ToleranceUnits::amu, "amu", std::nullopt},
};
constexpr std::span<const EnumMember<ToleranceUnits>> EnumMembersFor(ToleranceUnits) noexcept {
  return kToleranceUnitsMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ToleranceUnits) noexcept {
  return {"VelmorPexton.Corvane.Data", "ToleranceUnits"};
}

}  // namespace VelmorPexton::Corvane::Data
