/*
 * Defines the kinds of peak edge and offers their names and the type's name to generic enum code,
 * selected by argument type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How an edge of a detected peak was found.
enum class EdgeType : std::int32_t {
  Base = 0,
  Valley = 1,
  Manual = 2,
  Stripe = 3,
  Tail = 4,
  Tilt = 5,
};

// Each of the six values has exactly one row, so a loop over the table visits each value once.
inline constexpr EnumMember<EdgeType> kEdgeTypeMembers[] = {
    {EdgeType::Base, "Base", std::nullopt},
    {EdgeType::Valley, "Valley", std::nullopt},
    {EdgeType::Manual, "Manual", std::nullopt},
    {EdgeType::Stripe, "Stripe", std::nullopt},
    {EdgeType::Tail, "Tail", std::nullopt},
    {EdgeType::Tilt, "Tilt", std::nullopt},
};
constexpr std::span<const EnumMember<EdgeType>> EnumMembersFor(EdgeType) noexcept { return kEdgeTypeMembers; }
constexpr EnumTypeName EnumTypeNameFor(EdgeType) noexcept { return {"VelmorPexton.Corvane.Data", "EdgeType"}; }

}  // namespace VelmorPexton::Corvane::Data
