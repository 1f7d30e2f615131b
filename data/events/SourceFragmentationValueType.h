/*
 * Defines the forms in which source-fragmentation energies are given, and the name table that
 * EnumMembersFor returns for them.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// How the source-fragmentation energies of a scan are given.
enum class SourceFragmentationValueType : std::int32_t {
  // NoValue and Any differ: NoValue is a definite setting that a filter can require, while Any
  // puts no constraint on the scan and adds no rule in ScanFilterHelper.
  NoValue = 0,
  SingleValue = 1,
  Ramp = 2,
  SIM = 3,
  Any = 4,
};

inline constexpr EnumMember<SourceFragmentationValueType> kSourceFragmentationValueTypeMembers[] = {
    {SourceFragmentationValueType::NoValue, "NoValue", std::nullopt},
    {SourceFragmentationValueType::SingleValue, "SingleValue", std::nullopt},
    {SourceFragmentationValueType::Ramp, "Ramp", std::nullopt},
    {SourceFragmentationValueType::SIM, "SIM", std::nullopt},
    {SourceFragmentationValueType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<SourceFragmentationValueType>> EnumMembersFor(
    SourceFragmentationValueType) noexcept {
  return kSourceFragmentationValueTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
