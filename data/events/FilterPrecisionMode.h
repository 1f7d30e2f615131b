#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// How distinct filters with accurate precursor masses are collected. The two low bits say
// where the mass precision comes from; bits 4 to 7 hold an ExtendToleranceBy value.
enum class FilterPrecisionMode : std::int32_t {
  Auto = 0,
  Instrument = 1,
  Specified = 2,
  SpecifiedPrecisionMask = 3,
  ExtendedDataDependentMatch = 4,
  FindPrecursorMidPoint = 8,
  ScanRangeMatchExpansionMask = 240,
};

VELMOR_ENUM_FLAG_OPERATORS(FilterPrecisionMode)

inline constexpr EnumMember<FilterPrecisionMode> kFilterPrecisionModeMembers[] = {
    {FilterPrecisionMode::Auto, "Auto", std::nullopt},
    {FilterPrecisionMode::Instrument, "Instrument", std::nullopt},
    {FilterPrecisionMode::Specified, "Specified", std::nullopt},
    {FilterPrecisionMode::SpecifiedPrecisionMask, "SpecifiedPrecisionMask", std::nullopt},
    {FilterPrecisionMode::ExtendedDataDependentMatch, "ExtendedDataDependentMatch", std::nullopt},
    {FilterPrecisionMode::FindPrecursorMidPoint, "FindPrecursorMidPoint", std::nullopt},
    {FilterPrecisionMode::ScanRangeMatchExpansionMask, "ScanRangeMatchExpansionMask", std::nullopt},
};
constexpr std::span<const EnumMember<FilterPrecisionMode>> EnumMembersFor(FilterPrecisionMode) noexcept {
  return kFilterPrecisionModeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
