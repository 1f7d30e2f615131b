/*
 * Lists the two smoothing methods with fixed integer values and publishes their names through
 * overloads that use the argument's type and ignore its value.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How a chromatogram is smoothed before peak detection.
enum class SmoothMethod : std::int32_t {
  MovingMean = 0,
  Gaussian = 1,
};

inline constexpr EnumMember<SmoothMethod> kSmoothMethodMembers[] = {
    {SmoothMethod::MovingMean, "MovingMean", std::nullopt},
    {SmoothMethod::Gaussian, "Gaussian", std::nullopt},
};
// The span refers to a constexpr array with static lifetime, so callers may keep it.
constexpr std::span<const EnumMember<SmoothMethod>> EnumMembersFor(SmoothMethod) noexcept {
  return kSmoothMethodMembers;
}
constexpr EnumTypeName EnumTypeNameFor(SmoothMethod) noexcept { return {"VelmorPexton.Corvane.Data", "SmoothMethod"}; }

}  // namespace VelmorPexton::Corvane::Data
