/*
 * Defines a two-state marker for a stored value, with a name table that EnumMembersFor returns for
 * this type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Whether one stored source-fragmentation or compensation-voltage value is a real energy.
enum class SourceFragmentationInfoValidType : std::int32_t {
  // Energy is zero, so a zero-initialised marker declares its value a real energy; Any has to be
  // set explicitly.
  Energy = 0,
  Any = 1,
};

inline constexpr EnumMember<SourceFragmentationInfoValidType>
    kSourceFragmentationInfoValidTypeMembers[] = {
        {SourceFragmentationInfoValidType::Energy, "Energy", std::nullopt},
        {SourceFragmentationInfoValidType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<SourceFragmentationInfoValidType>> EnumMembersFor(
    SourceFragmentationInfoValidType) noexcept {
  return kSourceFragmentationInfoValidTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
