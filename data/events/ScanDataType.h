/*
 * Numbers the two scan data formats plus Any and gives out their name table by enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Whether a scan stores centroids or a profile.
enum class ScanDataType : std::int32_t {
  // Zero means Centroid, so a value left at zero is a real choice and not Any.
  Centroid = 0,
  Profile = 1,
  Any = 2,
};

inline constexpr EnumMember<ScanDataType> kScanDataTypeMembers[] = {
    {ScanDataType::Centroid, "Centroid", std::nullopt},
    {ScanDataType::Profile, "Profile", std::nullopt},
    {ScanDataType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<ScanDataType>> EnumMembersFor(ScanDataType) noexcept {
  return kScanDataTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
