/*
 * Numbers the isotope-pattern normalisation modes and publishes their names through two overloads
 * chosen by the enum's type, so code templated on an enum can list the modes without knowing them.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Normalisation of a theoretical isotope pattern before fitting.
enum class PatternNormalizationMode : std::int32_t {
  NormModeBasePeak = 0,
  NormModeLinear = 1,
  NormModeQuadratic = 2,
};

// The array's length comes from its rows; a mode added to the enum but not here is missing from
// the span that EnumMembersFor returns.
inline constexpr EnumMember<PatternNormalizationMode> kPatternNormalizationModeMembers[] = {
    {PatternNormalizationMode::NormModeBasePeak, "NormModeBasePeak", std::nullopt},
    {PatternNormalizationMode::NormModeLinear, "NormModeLinear", std::nullopt},
    {PatternNormalizationMode::NormModeQuadratic, "NormModeQuadratic", std::nullopt},
};
constexpr std::span<const EnumMember<PatternNormalizationMode>> EnumMembersFor(PatternNormalizationMode) noexcept {
  return kPatternNormalizationModeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(PatternNormalizationMode) noexcept {
  return {"VelmorPexton.Corvane.Data", "PatternNormalizationMode"};
}

}  // namespace VelmorPexton::Corvane::Data
