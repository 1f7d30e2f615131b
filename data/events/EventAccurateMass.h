/*
 * Numbers a scan's accurate-mass modes and supplies their names through EnumMembersFor. There is
 * no Any value here.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Accurate-mass mode of a scan. Note the numbering differs from FilterAccurateMass.
enum class EventAccurateMass : std::int32_t {
  // Convert to FilterAccurateMass by name, not by cast: Internal (0) would become Off, and Off (2)
  // would become Internal.
  Internal = 0,
  External = 1,
  Off = 2,
};

inline constexpr EnumMember<EventAccurateMass> kEventAccurateMassMembers[] = {
    {EventAccurateMass::Internal, "Internal", std::nullopt},
    {EventAccurateMass::External, "External", std::nullopt},
    {EventAccurateMass::Off, "Off", std::nullopt},
};
constexpr std::span<const EnumMember<EventAccurateMass>> EnumMembersFor(
    EventAccurateMass) noexcept {
  return kEventAccurateMassMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
