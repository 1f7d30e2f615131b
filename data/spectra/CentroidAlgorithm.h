/*
 * Numbers the four centroiding algorithms and gives generic enum code their names, using the
 * argument's type alone to select the table.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Centroiding algorithm of spectral-fit processing.
enum class CentroidAlgorithm : std::int32_t {
  ZQT = 0,
  DOVQ = 1,
  GORM = 2,
  FTVORTANE = 3,
};

// The strings repeat the enumerators letter for letter. A new algorithm needs a row here as well
// as a number above, because the table is not generated.
inline constexpr EnumMember<CentroidAlgorithm> kCentroidAlgorithmMembers[] = {
    {CentroidAlgorithm::ZQT, "ZQT", std::nullopt},
    {CentroidAlgorithm::DOVQ, "DOVQ", std::nullopt},
    {CentroidAlgorithm::GORM, "GORM", std::nullopt},
    {CentroidAlgorithm::FTVORTANE, "FTVORTANE", std::nullopt},
};
constexpr std::span<const EnumMember<CentroidAlgorithm>> EnumMembersFor(CentroidAlgorithm) noexcept {
  return kCentroidAlgorithmMembers;
}
constexpr EnumTypeName EnumTypeNameFor(CentroidAlgorithm) noexcept {
  return {"VelmorPexton.Corvane.Data", "CentroidAlgorithm"};
}

}  // namespace VelmorPexton::Corvane::Data
