/*
 * Numbers the device types and pairs each with its name, in a table that code generic over enums
 * reaches through an overload.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Public device type of an instrument in a raw file.
enum class Device : std::int32_t {
  None = -1,
  MS = 0,
  MSAnalog = 1,
  Analog = 2,
  UV = 3,
  Pda = 4,
  Other = 5,
};

inline constexpr EnumMember<Device> kDeviceMembers[] = {
    {Device::None, "None", std::nullopt},
    {Device::MS, "MS", std::nullopt},
    {Device::MSAnalog, "MSAnalog", std::nullopt},
    {Device::Analog, "Analog", std::nullopt},
    {Device::UV, "UV", std::nullopt},
    {Device::Pda, "Pda", std::nullopt},
    {Device::Other, "Other", std::nullopt},
};
// The argument only picks this overload by its type and its value is ignored. The span refers to
// the static table, so it never dangles.
constexpr std::span<const EnumMember<Device>> EnumMembersFor(Device) noexcept {
  return kDeviceMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
