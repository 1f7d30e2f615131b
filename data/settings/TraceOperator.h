/*
 * Gives the ways of combining two traces fixed integer values, with None as the zero value, and
 * exposes their names through overloads chosen by argument type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How a second chromatogram trace is combined with the first.
enum class TraceOperator : std::int32_t {
  None = 0,
  Plus = 1,
  Minus = 2,
};

// Rows follow the enumerators; one left out would be missing from the span EnumMembersFor returns.
inline constexpr EnumMember<TraceOperator> kTraceOperatorMembers[] = {
    {TraceOperator::None, "None", std::nullopt},
    {TraceOperator::Plus, "Plus", std::nullopt},
    {TraceOperator::Minus, "Minus", std::nullopt},
};
constexpr std::span<const EnumMember<TraceOperator>> EnumMembersFor(TraceOperator) noexcept {
  return kTraceOperatorMembers;
}
constexpr EnumTypeName EnumTypeNameFor(TraceOperator) noexcept {
  return {"VelmorPexton.Corvane.Data", "TraceOperator"};
}

}  // namespace VelmorPexton::Corvane::Data
