/*
 * Defines a two-value enum with the name table and type name that generic enum code obtains
 * through overloads chosen by the argument's type. The argument's value is ignored, and a new
 * enumerator must also be added to the table.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Noise model of the TEVIS peak detector.
enum class TevisNoiseType : std::int32_t {
  Pellum = 0,
  Repetitive = 1,
};

inline constexpr EnumMember<TevisNoiseType> kTevisNoiseTypeMembers[] = {
    {TevisNoiseType::Pellum, "Pellum", std::nullopt},
    {TevisNoiseType::Repetitive, "Repetitive", std::nullopt},
};
constexpr std::span<const EnumMember<TevisNoiseType>> EnumMembersFor(TevisNoiseType) noexcept {
  return kTevisNoiseTypeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(TevisNoiseType) noexcept {
  return {"VelmorPexton.Corvane.Data", "TevisNoiseType"};
}

}  // namespace VelmorPexton::Corvane::Data
