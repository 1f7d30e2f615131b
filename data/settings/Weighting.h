/*
 * Numbers the six regression weightings and supplies their names to generic enum code through two
 * constexpr overloads.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Weighting of calibration points in a regression.
enum class Weighting : std::int32_t {
  // Explicit numbers keep the existing values fixed when a member is inserted. A value-initialized
  // Weighting is EqualWeights.
  EqualWeights = 0,
  OneOverX = 1,
  OneOverX2 = 2,
  OneOverY = 3,
  OneOverY2 = 4,
  OneOverSigma2 = 5,
};

// The names are written by hand and must match the enumerators, including the trailing 2.
inline constexpr EnumMember<Weighting> kWeightingMembers[] = {
    {Weighting::EqualWeights, "EqualWeights", std::nullopt},
    {Weighting::OneOverX, "OneOverX", std::nullopt},
    {Weighting::OneOverX2, "OneOverX2", std::nullopt},
    {Weighting::OneOverY, "OneOverY", std::nullopt},
    {Weighting::OneOverY2, "OneOverY2", std::nullopt},
    {Weighting::OneOverSigma2, "OneOverSigma2", std::nullopt},
};
constexpr std::span<const EnumMember<Weighting>> EnumMembersFor(Weighting) noexcept { return kWeightingMembers; }
constexpr EnumTypeName EnumTypeNameFor(Weighting) noexcept { return {"VelmorPexton.Corvane.Data", "Weighting"}; }

}  // namespace VelmorPexton::Corvane::Data
