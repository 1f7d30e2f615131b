/*
 * Numbers the peak-detection algorithms and keeps a compile-time table of their names, found by
 * overload on the enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Chromatogram peak-detection algorithm.
enum class PeakDetector : std::int32_t {
  Morvik = 0,
  TEVIS = 1,
  Aldane = 2,
  ZPW = 3,
};

// Names are written out here, not derived from the enumerators, so renaming an enumerator leaves
// its string unchanged until that is edited too.
inline constexpr EnumMember<PeakDetector> kPeakDetectorMembers[] = {
    {PeakDetector::Morvik, "Morvik", std::nullopt},
    {PeakDetector::TEVIS, "TEVIS", std::nullopt},
    {PeakDetector::Aldane, "Aldane", std::nullopt},
    {PeakDetector::ZPW, "ZPW", std::nullopt},
};
constexpr std::span<const EnumMember<PeakDetector>> EnumMembersFor(PeakDetector) noexcept {
  return kPeakDetectorMembers;
}
constexpr EnumTypeName EnumTypeNameFor(PeakDetector) noexcept { return {"VelmorPexton.Corvane.Data", "PeakDetector"}; }

}  // namespace VelmorPexton::Corvane::Data
