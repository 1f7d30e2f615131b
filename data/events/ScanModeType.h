/*
 * Defines the scan modes with fixed numbers and a table giving each its name. EnumMembersFor hands
 * out that table, chosen by argument type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Scan mode of a mass-spectrometer scan. Any sits between Crm and Q1Ms.
enum class ScanModeType : std::int32_t {
  // Any is 5, not the last value, so a test such as "mode < Any" would leave out Q1Ms (6) and Q3Ms
  // (7).
  Full = 0,
  Zoom = 1,
  Sim = 2,
  Srm = 3,
  Crm = 4,
  Any = 5,
  Q1Ms = 6,
  Q3Ms = 7,
};

inline constexpr EnumMember<ScanModeType> kScanModeTypeMembers[] = {
    {ScanModeType::Full, "Full", std::nullopt}, {ScanModeType::Zoom, "Zoom", std::nullopt},
    {ScanModeType::Sim, "Sim", std::nullopt},   {ScanModeType::Srm, "Srm", std::nullopt},
    {ScanModeType::Crm, "Crm", std::nullopt},   {ScanModeType::Any, "Any", std::nullopt},
    {ScanModeType::Q1Ms, "Q1Ms", std::nullopt}, {ScanModeType::Q3Ms, "Q3Ms", std::nullopt},
};
// The argument's value is ignored.
constexpr std::span<const EnumMember<ScanModeType>> EnumMembersFor(ScanModeType) noexcept {
  return kScanModeTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
