/*
 * Numbers the nitrogen-rule choices and lists them with their names in a table built at compile
 * time. Generic code reaches the table and the type's name by passing any NitrogenRule value,
 * since only its type matters.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Nitrogen-rule constraint of an elemental-composition search.
enum class NitrogenRule : std::int32_t {
  DoNotUse = 0,
  EvenElectronIons = 1,
  OddElectronIons = 2,
};

inline constexpr EnumMember<NitrogenRule> kNitrogenRuleMembers[] = {
    {NitrogenRule::DoNotUse, "DoNotUse", std::nullopt},
    {NitrogenRule::EvenElectronIons, "EvenElectronIons", std::nullopt},
    {NitrogenRule::OddElectronIons, "OddElectronIons", std::nullopt},
};
// The span refers to a table with static storage, so callers may keep it.
constexpr std::span<const EnumMember<NitrogenRule>> EnumMembersFor(NitrogenRule) noexcept {
  return kNitrogenRuleMembers;
}
constexpr EnumTypeName EnumTypeNameFor(NitrogenRule) noexcept { return {"VelmorPexton.Corvane.Data", "NitrogenRule"}; }

}  // namespace VelmorPexton::Corvane::Data
