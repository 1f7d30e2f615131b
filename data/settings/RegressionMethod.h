/*
 * Lists the curve fits as int32 values and makes their names and qualified type name available at
 * compile time, by overload on the enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Fit of a calibration curve.
enum class RegressionMethod : std::int32_t {
  // The numbers are written out, so moving a line does not change the value of an enumerator.
  FirstOrder = 0,
  FirstOrderLogLog = 1,
  SecondOrder = 2,
  SecondOrderLogLog = 3,
  LocallyWeighted = 4,
  AverageResponseFactor = 5,
  PointToPoint = 6,
  CubicSpline = 7,
};

// Each row repeats its enumerator's spelling as text; renaming an enumerator leaves the string
// unchanged until it is edited too.
inline constexpr EnumMember<RegressionMethod> kRegressionMethodMembers[] = {
    {RegressionMethod::FirstOrder, "FirstOrder", std::nullopt},
    {RegressionMethod::FirstOrderLogLog, "FirstOrderLogLog", std::nullopt},
    {RegressionMethod::SecondOrder, "SecondOrder", std::nullopt},
    {RegressionMethod::SecondOrderLogLog, "SecondOrderLogLog", std::nullopt},
    {RegressionMethod::LocallyWeighted, "LocallyWeighted", std::nullopt},
    {RegressionMethod::AverageResponseFactor, "AverageResponseFactor", std::nullopt},
    {RegressionMethod::PointToPoint, "PointToPoint", std::nullopt},
    {RegressionMethod::CubicSpline, "CubicSpline", std::nullopt},
};
// Any RegressionMethod value, even one without an enumerator, returns all eight rows.
constexpr std::span<const EnumMember<RegressionMethod>> EnumMembersFor(RegressionMethod) noexcept {
  return kRegressionMethodMembers;
}
constexpr EnumTypeName EnumTypeNameFor(RegressionMethod) noexcept {
  return {"VelmorPexton.Corvane.Data", "RegressionMethod"};
}

}  // namespace VelmorPexton::Corvane::Data
