/*
 * Numbers the ion polarities and gives out their name table by enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Ion polarity of a scan.
enum class PolarityType : std::int32_t {
  // Zero means Negative, so a zero-initialised value does restrict the polarity; Any has to be set
  // explicitly.
  Negative = 0,
  Positive = 1,
  Any = 2,
};

inline constexpr EnumMember<PolarityType> kPolarityTypeMembers[] = {
    {PolarityType::Negative, "Negative", std::nullopt},
    {PolarityType::Positive, "Positive", std::nullopt},
    {PolarityType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<PolarityType>> EnumMembersFor(PolarityType) noexcept {
  return kPolarityTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
