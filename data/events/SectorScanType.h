/*
 * Defines the sector scan kinds and a table of their names, returned by EnumMembersFor.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Scan kind of a sector instrument.
enum class SectorScanType : std::int32_t {
  SectorBScan = 0,
  SectorEScan = 1,
  Any = 2,
};

// A new enumerator needs a row here as well; the compiler does not report a missing one.
inline constexpr EnumMember<SectorScanType> kSectorScanTypeMembers[] = {
    {SectorScanType::SectorBScan, "SectorBScan", std::nullopt},
    {SectorScanType::SectorEScan, "SectorEScan", std::nullopt},
    {SectorScanType::Any, "Any", std::nullopt},
};
constexpr std::span<const EnumMember<SectorScanType>> EnumMembersFor(SectorScanType) noexcept {
  return kSectorScanTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
