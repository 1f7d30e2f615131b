#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Three-valued attribute state of a scan event or filter; Any accepts every scan.
enum class TriState : std::int32_t {
  On = 0,
  Off = 1,
  Any = 2,
};

inline constexpr EnumMember<TriState> kTriStateMembers[] = {
    {TriState::On, "On", std::nullopt},
    {TriState::Off, "Off", std::nullopt},
    {TriState::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<TriState>> EnumMembersFor(TriState) noexcept {
  return kTriStateMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
