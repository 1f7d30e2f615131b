/*
 * Offers two ways to obtain the void time and lets generic enum code look up their names by
 * passing a value of the type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How the void time of a chromatogram is determined.
enum class VoidMethod : std::int32_t {
  // The zero value, so a value-initialized VoidMethod means a given time, not the first peak.
  VoidTimeByValue = 0,
  VoidTimeFirstPeak = 1,
};

inline constexpr EnumMember<VoidMethod> kVoidMethodMembers[] = {
    {VoidMethod::VoidTimeByValue, "VoidTimeByValue", std::nullopt},
    {VoidMethod::VoidTimeFirstPeak, "VoidTimeFirstPeak", std::nullopt},
};
constexpr std::span<const EnumMember<VoidMethod>> EnumMembersFor(VoidMethod) noexcept { return kVoidMethodMembers; }
constexpr EnumTypeName EnumTypeNameFor(VoidMethod) noexcept { return {"VelmorPexton.Corvane.Data", "VoidMethod"}; }

}  // namespace VelmorPexton::Corvane::Data
