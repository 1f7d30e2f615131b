/*
 * Defines the two valley depths as an enum and makes its member names and type name available to
 * code that handles enums generically.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Depth at which two overlapping peaks are separated.
enum class ValleyDefinition : std::int32_t {
  FWHM = 0,
  TenPercent = 1,
};

// Each row pairs a value with its exact enumerator spelling, so renaming an enumerator means
// editing both.
inline constexpr EnumMember<ValleyDefinition> kValleyDefinitionMembers[] = {
    {ValleyDefinition::FWHM, "FWHM", std::nullopt},
    {ValleyDefinition::TenPercent, "TenPercent", std::nullopt},
};
constexpr std::span<const EnumMember<ValleyDefinition>> EnumMembersFor(ValleyDefinition) noexcept {
  return kValleyDefinitionMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ValleyDefinition) noexcept {
  return {"VelmorPexton.Corvane.Data", "ValleyDefinition"};
}

}  // namespace VelmorPexton::Corvane::Data
