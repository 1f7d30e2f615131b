/*
 * Gives each LimitPeaks value its number and its name, and offers the table through
 * EnumMembersFor, where the argument's type picks the overload and its value is ignored.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Which measure limits the number of peaks reported.
enum class LimitPeaks : std::int32_t {
  ByArea = 0,
  ByHeight = 1,
};

// Nothing ties these rows to the enum, so a new enumerator needs its own row.
inline constexpr EnumMember<LimitPeaks> kLimitPeaksMembers[] = {
    {LimitPeaks::ByArea, "ByArea", std::nullopt},
    {LimitPeaks::ByHeight, "ByHeight", std::nullopt},
};
constexpr std::span<const EnumMember<LimitPeaks>> EnumMembersFor(LimitPeaks) noexcept { return kLimitPeaksMembers; }
constexpr EnumTypeName EnumTypeNameFor(LimitPeaks) noexcept { return {"VelmorPexton.Corvane.Data", "LimitPeaks"}; }

}  // namespace VelmorPexton::Corvane::Data
