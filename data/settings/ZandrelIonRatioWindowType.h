/*
 * Fixes the integer values of the two ion-ratio window kinds in this storage form and publishes
 * their names by overload.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How a component's ion-ratio window is stored: the reverse of IonRatioWindowType.
enum class ZandrelIonRatioWindowType : std::int32_t {
  // Relative is 0 here. As the order is reversed against IonRatioWindowType, convert between the
  // two by name; a cast of the number would swap the meaning.
  Relative = 0,
  Absolute = 1,
};

inline constexpr EnumMember<ZandrelIonRatioWindowType> kZandrelIonRatioWindowTypeMembers[] = {
    {ZandrelIonRatioWindowType::Relative, "Relative", std::nullopt},
    {ZandrelIonRatioWindowType::Absolute, "Absolute", std::nullopt},
};
constexpr std::span<const EnumMember<ZandrelIonRatioWindowType>> EnumMembersFor(ZandrelIonRatioWindowType) noexcept {
  return kZandrelIonRatioWindowTypeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ZandrelIonRatioWindowType) noexcept {
  return {"VelmorPexton.Corvane.Data", "ZandrelIonRatioWindowType"};
}

}  // namespace VelmorPexton::Corvane::Data
