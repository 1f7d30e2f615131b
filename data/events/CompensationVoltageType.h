/*
 * Numbers the ways compensation voltages can be given and exposes the value-to-name table through
 * an EnumMembersFor overload chosen by argument type. Enum and table are kept in step by hand.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// How the compensation voltages of a scan are given.
enum class CompensationVoltageType : std::int32_t {
  NoValue = 0,
  SingleValue = 1,
  Ramp = 2,
  SIM = 3,
  // Any is the last value here, while a value-initialised variable is NoValue (0).
  Any = 4,
};

inline constexpr EnumMember<CompensationVoltageType> kCompensationVoltageTypeMembers[] = {
    {CompensationVoltageType::NoValue, "NoValue", std::nullopt},
    {CompensationVoltageType::SingleValue, "SingleValue", std::nullopt},
    {CompensationVoltageType::Ramp, "Ramp", std::nullopt},
    {CompensationVoltageType::SIM, "SIM", std::nullopt},
    {CompensationVoltageType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<CompensationVoltageType>> EnumMembersFor(
    CompensationVoltageType) noexcept {
  return kCompensationVoltageTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
