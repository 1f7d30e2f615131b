/*
 * Defines the three ways to treat the origin and pairs each with its name for lookup by enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How a calibration curve treats the origin.
enum class Origin : std::int32_t {
  // Being 0, this is also what a value-initialised Origin{} holds.
  Include = 0,
  Excluded = 1,
  Force = 2,
};

inline constexpr EnumMember<Origin> kOriginMembers[] = {
    {Origin::Include, "Include", std::nullopt},
    {Origin::Excluded, "Excluded", std::nullopt},
    {Origin::Force, "Force", std::nullopt},
};
// The parameter is unnamed because it only selects the overload.
constexpr std::span<const EnumMember<Origin>> EnumMembersFor(Origin) noexcept { return kOriginMembers; }
constexpr EnumTypeName EnumTypeNameFor(Origin) noexcept { return {"VelmorPexton.Corvane.Data", "Origin"}; }

}  // namespace VelmorPexton::Corvane::Data
