/*
 * Defines an enumeration with fixed numeric values and, beside it, a table of its member names and
 * two constexpr lookups that overload resolution picks by the enumeration's type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How a component's qualifier-ion target ratios are found.
enum class IonRatioMethod : std::int32_t {
  WeightedAverage = 0,
  NormalAverage = 1,
  UseStandard = 2,
  Manual = 3,
};

// Nothing ties this table to the enumeration, so a new enumerator needs its own row here.
inline constexpr EnumMember<IonRatioMethod> kIonRatioMethodMembers[] = {
    {IonRatioMethod::WeightedAverage, "WeightedAverage", std::nullopt},
    {IonRatioMethod::NormalAverage, "NormalAverage", std::nullopt},
    {IonRatioMethod::UseStandard, "UseStandard", std::nullopt},
    {IonRatioMethod::Manual, "Manual", std::nullopt},
};
constexpr std::span<const EnumMember<IonRatioMethod>> EnumMembersFor(IonRatioMethod) noexcept {
  return kIonRatioMethodMembers;
}
constexpr EnumTypeName EnumTypeNameFor(IonRatioMethod) noexcept {
  return {"VelmorPexton.Corvane.Data", "IonRatioMethod"};
}

}  // namespace VelmorPexton::Corvane::Data
