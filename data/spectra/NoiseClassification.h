#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Kind of a signal-to-noise value: none computed, an infinite ratio (no noise), or a number.
enum class NoiseClassification : std::int32_t {
  NotAvailable = 0,
  Infinite = 1,
  Value = 2,
};

inline constexpr EnumMember<NoiseClassification> kNoiseClassificationMembers[] = {
    {NoiseClassification::NotAvailable, "NotAvailable", std::nullopt},
    {NoiseClassification::Infinite, "Infinite", std::nullopt},
    {NoiseClassification::Value, "Value", std::nullopt},
};
constexpr std::span<const EnumMember<NoiseClassification>> EnumMembersFor(NoiseClassification) noexcept {
  return kNoiseClassificationMembers;
}
constexpr EnumTypeName EnumTypeNameFor(NoiseClassification) noexcept {
  return {"VelmorPexton.Corvane.Data", "NoiseClassification"};
}

}  // namespace VelmorPexton::Corvane::Data
