/*
 * Defines the tray layouts and a table of their names for code that handles enumerations
 * generically.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Layout of the vials on an autosampler tray.
enum class TrayShape : std::int32_t {
  // Zero is a real layout here, while Unknown is 4, so a zero-initialized TrayShape reads as
  // Rectangular and not as Unknown.
  Rectangular = 0,
  Circular = 1,
  StaggeredOdd = 2,
  StaggeredEven = 3,
  Unknown = 4,
  Invalid = 5,
};

inline constexpr EnumMember<TrayShape> kTrayShapeMembers[] = {
    {TrayShape::Rectangular, "Rectangular", std::nullopt},
    {TrayShape::Circular, "Circular", std::nullopt},
    {TrayShape::StaggeredOdd, "StaggeredOdd", std::nullopt},
    {TrayShape::StaggeredEven, "StaggeredEven", std::nullopt},
    {TrayShape::Unknown, "Unknown", std::nullopt},
    {TrayShape::Invalid, "Invalid", std::nullopt},
};
constexpr std::span<const EnumMember<TrayShape>> EnumMembersFor(TrayShape) noexcept {
  return kTrayShapeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
