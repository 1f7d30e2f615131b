/*
 * Defines the tolerance-widening choices as small consecutive codes, with a constant table of
 * their names that EnumMembersFor exposes as a span. The codes have to fit the four bits they
 * occupy in a FilterPrecisionMode, so none may exceed 15.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// How much a scan-range match of accurate-precursor filters widens its tolerance; held in
// bits 4 to 7 of a FilterPrecisionMode.
enum class ExtendToleranceBy : std::int32_t {
  None = 0,
  Percent10 = 1,
  Percent20 = 2,
  Percent30 = 3,
  Percent40 = 4,
  // The number is a code and not the percentage: Percent50 is 5, which placed in bits 4 to 7
  // becomes 5 << 4 = 0x50.
  Percent50 = 5,
  Percent60 = 6,
  Percent70 = 7,
  Percent80 = 8,
  Percent90 = 9,
  Percent100 = 10,
  // Codes simply continue after Percent100, so Factor3 is 11 and not 3; arithmetic on the raw
  // value gives no usable factor.
  Factor3 = 11,
  Factor4 = 12,
  Factor5 = 13,
};

inline constexpr EnumMember<ExtendToleranceBy> kExtendToleranceByMembers[] = {
    {ExtendToleranceBy::None, "None", std::nullopt},
    {ExtendToleranceBy::Percent10, "Percent10", std::nullopt},
    {ExtendToleranceBy::Percent20, "Percent20", std::nullopt},
    {ExtendToleranceBy::Percent30, "Percent30", std::nullopt},
    {ExtendToleranceBy::Percent40, "Percent40", std::nullopt},
    {ExtendToleranceBy::Percent50, "Percent50", std::nullopt},
    {ExtendToleranceBy::Percent60, "Percent60", std::nullopt},
    {ExtendToleranceBy::Percent70, "Percent70", std::nullopt},
    {ExtendToleranceBy::Percent80, "Percent80", std::nullopt},
    {ExtendToleranceBy::Percent90, "Percent90", std::nullopt},
    {ExtendToleranceBy::Percent100, "Percent100", std::nullopt},
    {ExtendToleranceBy::Factor3, "Factor3", std::nullopt},
    {ExtendToleranceBy::Factor4, "Factor4", std::nullopt},
    {ExtendToleranceBy::Factor5, "Factor5", std::nullopt},
};
constexpr std::span<const EnumMember<ExtendToleranceBy>> EnumMembersFor(ExtendToleranceBy) noexcept {
  return kExtendToleranceByMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
