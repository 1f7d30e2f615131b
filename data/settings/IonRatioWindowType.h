#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Whether an ion-ratio window is an absolute width or relative to the target ratio.
enum class IonRatioWindowType : std::int32_t {
  Absolute = 0,
  Relative = 1,
};

inline constexpr EnumMember<IonRatioWindowType> kIonRatioWindowTypeMembers[] = {
    {IonRatioWindowType::Absolute, "Absolute", std::nullopt},
    {IonRatioWindowType::Relative, "Relative", std::nullopt},
};
constexpr std::span<const EnumMember<IonRatioWindowType>> EnumMembersFor(IonRatioWindowType) noexcept {
  return kIonRatioWindowTypeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(IonRatioWindowType) noexcept {
  return {"VelmorPexton.Corvane.Data", "IonRatioWindowType"};
}

}  // namespace VelmorPexton::Corvane::Data
