/*
 * Defines a small enumeration and a compile-time table naming its values, which template code can
 * reach through an overload chosen by the argument's type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// How a raw file records the dependence of scans on their master scans.
enum class RawFileClassification : std::int32_t {
  Indeterminate = 0,
  StandardRaw = 1,
  MasterScanNumberRaw = 2,
};

// A value added to the enumeration needs its own row here, since nothing ties the two lists
// together at compile time.
inline constexpr EnumMember<RawFileClassification> kRawFileClassificationMembers[] = {
    {RawFileClassification::Indeterminate, "Indeterminate", std::nullopt},
    {RawFileClassification::StandardRaw, "StandardRaw", std::nullopt},
    {RawFileClassification::MasterScanNumberRaw, "MasterScanNumberRaw", std::nullopt},
};
constexpr std::span<const EnumMember<RawFileClassification>> EnumMembersFor(RawFileClassification) noexcept {
  return kRawFileClassificationMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
