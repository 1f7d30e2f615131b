#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Whether an activation energy is given (Valid) or unconstrained (Any).
enum class EnergyType : std::int32_t {
  Valid = 0,
  Any = 1,
};

inline constexpr EnumMember<EnergyType> kEnergyTypeMembers[] = {
    {EnergyType::Valid, "Valid", std::nullopt},
    {EnergyType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<EnergyType>> EnumMembersFor(EnergyType) noexcept {
  return kEnergyTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
