/*
 * Pairs an int32 enum with a constexpr table of its names, and offers two overloads through which
 * generic code can find the table and the qualified type name from a value's type alone.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How the peak of a component is chosen among the detected peaks.
enum class PeakMethod : std::int32_t {
  SpectralFit = 0,
  Highest = 1,
  Nearest = 2,
  Purity = 3,
  Generic = 4,
  Reworked = 5,
};

// The table is kept apart from the enum, so an enumerator added above still compiles without a row
// here.
inline constexpr EnumMember<PeakMethod> kPeakMethodMembers[] = {
    {PeakMethod::SpectralFit, "SpectralFit", std::nullopt},
    {PeakMethod::Highest, "Highest", std::nullopt},
    {PeakMethod::Nearest, "Nearest", std::nullopt},
    {PeakMethod::Purity, "Purity", std::nullopt},
    {PeakMethod::Generic, "Generic", std::nullopt},
    {PeakMethod::Reworked, "Reworked", std::nullopt},
};
// The unnamed argument only selects the overload: PeakMethod::Purity yields the same six rows as
// PeakMethod::Highest.
constexpr std::span<const EnumMember<PeakMethod>> EnumMembersFor(PeakMethod) noexcept { return kPeakMethodMembers; }
constexpr EnumTypeName EnumTypeNameFor(PeakMethod) noexcept { return {"VelmorPexton.Corvane.Data", "PeakMethod"}; }

}  // namespace VelmorPexton::Corvane::Data
