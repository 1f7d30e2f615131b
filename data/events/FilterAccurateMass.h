#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Accurate-mass attribute of a filter. Note the numbering differs from EventAccurateMass,
// which describes a scan.
enum class FilterAccurateMass : std::int32_t {
  Off = 0,
  On = 1,
  Internal = 2,
  External = 3,
  Any = 4,
};

inline constexpr EnumMember<FilterAccurateMass> kFilterAccurateMassMembers[] = {
    {FilterAccurateMass::Off, "Off", std::nullopt},
    {FilterAccurateMass::On, "On", std::nullopt},
    {FilterAccurateMass::Internal, "Internal", std::nullopt},
    {FilterAccurateMass::External, "External", std::nullopt},
    {FilterAccurateMass::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<FilterAccurateMass>> EnumMembersFor(
    FilterAccurateMass) noexcept {
  return kFilterAccurateMassMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
