/*
 * Defines the peak direction, which Peak stores and starts as Positive, together with the name
 * table and type name that generic enum code looks up.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Whether peaks rise above or fall below the baseline.
enum class PeakDirection : std::int32_t {
  Positive = 0,
  Negative = 1,
};

// Keep one row for each enumerator, as the compiler does not check it.
inline constexpr EnumMember<PeakDirection> kPeakDirectionMembers[] = {
    {PeakDirection::Positive, "Positive", std::nullopt},
    {PeakDirection::Negative, "Negative", std::nullopt},
};
constexpr std::span<const EnumMember<PeakDirection>> EnumMembersFor(PeakDirection) noexcept {
  return kPeakDirectionMembers;
}
constexpr EnumTypeName EnumTypeNameFor(PeakDirection) noexcept {
  return {"VelmorPexton.Corvane.Data", "PeakDirection"};
}

}  // namespace VelmorPexton::Corvane::Data
