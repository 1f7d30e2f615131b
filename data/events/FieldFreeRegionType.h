/*
 * Numbers the field-free regions and supplies their names through the EnumMembersFor overload for
 * this type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Field-free region of a sector instrument in which fragmentation happens.
enum class FieldFreeRegionType : std::int32_t {
  // The stored number is one less than the region number in the name: FieldFreeRegion1 is 0 and
  // FieldFreeRegion2 is 1, so 2 means Any.
  FieldFreeRegion1 = 0,
  FieldFreeRegion2 = 1,
  Any = 2,
};

inline constexpr EnumMember<FieldFreeRegionType> kFieldFreeRegionTypeMembers[] = {
    {FieldFreeRegionType::FieldFreeRegion1, "FieldFreeRegion1", std::nullopt},
    {FieldFreeRegionType::FieldFreeRegion2, "FieldFreeRegion2", std::nullopt},
    {FieldFreeRegionType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<FieldFreeRegionType>> EnumMembersFor(
    FieldFreeRegionType) noexcept {
  return kFieldFreeRegionTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
