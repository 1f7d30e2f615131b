/*
 * Gives detector channel units fixed integer values and pairs each one with its text name in a
 * constant table, which EnumMembersFor hands out as a span without allocating.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Signal units of a detector channel.
enum class DataUnits : std::int32_t {
  None = 0,
  AbsorbanceUnits = 1,
  MilliAbsorbanceUnits = 2,
  MicroAbsorbanceUnits = 3,
  Volts = 4,
  MilliVolts = 5,
  MicroVolts = 6,
};

// The table is written by hand, so a new enumerator needs its own row here to be listed.
inline constexpr EnumMember<DataUnits> kDataUnitsMembers[] = {
    {DataUnits::None, "None", std::nullopt},
    {DataUnits::AbsorbanceUnits, "AbsorbanceUnits", std::nullopt},
    {DataUnits::MilliAbsorbanceUnits, "MilliAbsorbanceUnits", std::nullopt},
    {DataUnits::MicroAbsorbanceUnits, "MicroAbsorbanceUnits", std::nullopt},
    {DataUnits::Volts, "Volts", std::nullopt},
    {DataUnits::MilliVolts, "MilliVolts", std::nullopt},
    {DataUnits::MicroVolts, "MicroVolts", std::nullopt},
};
// Only the argument's type matters: it picks this overload, and its value is ignored.
constexpr std::span<const EnumMember<DataUnits>> EnumMembersFor(DataUnits) noexcept {
  return kDataUnitsMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
