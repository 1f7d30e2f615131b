/*
 * Defines a two-value polarity with a name table and type name found by overload.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Ion polarity of processing settings.
enum class Polarity : std::int32_t {
  // Zero is a real polarity here, so a value-initialised Polarity reads as Positive rather than as
  // unknown.
  Positive = 0,
  Negative = 1,
};

inline constexpr EnumMember<Polarity> kPolarityMembers[] = {
    {Polarity::Positive, "Positive", std::nullopt},
    {Polarity::Negative, "Negative", std::nullopt},
};
constexpr std::span<const EnumMember<Polarity>> EnumMembersFor(Polarity) noexcept { return kPolarityMembers; }
constexpr EnumTypeName EnumTypeNameFor(Polarity) noexcept { return {"VelmorPexton.Corvane.Data", "Polarity"}; }

}  // namespace VelmorPexton::Corvane::Data
