#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Flag word carried by every profile point and every centroid.
enum class PeakOptions : std::int32_t {
  None = 0,
  Saturated = 1,
  Fragmented = 2,
  Merged = 4,
  Exception = 8,
  Reference = 16,
  Modified = 32,
  LockPeak = 64,
};
VELMOR_ENUM_FLAG_OPERATORS(PeakOptions)

inline constexpr EnumMember<PeakOptions> kPeakOptionsMembers[] = {
    {PeakOptions::None, "None", std::nullopt},
    {PeakOptions::Saturated, "Saturated", std::nullopt},
    {PeakOptions::Fragmented, "Fragmented", std::nullopt},
    {PeakOptions::Merged, "Merged", std::nullopt},
    {PeakOptions::Exception, "Exception", std::nullopt},
    {PeakOptions::Reference, "Reference", std::nullopt},
    {PeakOptions::Modified, "Modified", std::nullopt},
    {PeakOptions::LockPeak, "LockPeak", std::nullopt},
};
constexpr std::span<const EnumMember<PeakOptions>> EnumMembersFor(PeakOptions) noexcept {
  return kPeakOptionsMembers;
}

// True when any of the bits of `mask` is set in `value`.
constexpr bool HasAnyFlag(PeakOptions value, PeakOptions mask) { return (value & mask) != PeakOptions::None; }

}  // namespace VelmorPexton::Corvane::Data
