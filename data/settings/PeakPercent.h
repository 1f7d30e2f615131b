/*
 * Defines a two-way choice of percentage base, with a name table and type name that are found by
 * overload on the enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// What a relative peak threshold is a percentage of.
enum class PeakPercent : std::int32_t {
  // A value-initialised PeakPercent is this one, so zero cannot serve as an unset mark.
  PercentOfLargestPeak = 0,
  PercentOfComponentPeak = 1,
};

inline constexpr EnumMember<PeakPercent> kPeakPercentMembers[] = {
    {PeakPercent::PercentOfLargestPeak, "PercentOfLargestPeak", std::nullopt},
    {PeakPercent::PercentOfComponentPeak, "PercentOfComponentPeak", std::nullopt},
};
// The span refers to a namespace-scope array, so it stays valid for the whole program.
constexpr std::span<const EnumMember<PeakPercent>> EnumMembersFor(PeakPercent) noexcept { return kPeakPercentMembers; }
constexpr EnumTypeName EnumTypeNameFor(PeakPercent) noexcept { return {"VelmorPexton.Corvane.Data", "PeakPercent"}; }

}  // namespace VelmorPexton::Corvane::Data
