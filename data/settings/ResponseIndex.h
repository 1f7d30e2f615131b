/*
 * Ties the two peak measures to fixed integer values and to a name table that generic enum code
 * reaches through overloads picked by argument type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Which peak measure a component is quantified by.
enum class ResponseIndex : std::int32_t {
  Area = 0,
  Height = 1,
};

// A new enumerator needs a row here too, since nothing derives the table.
inline constexpr EnumMember<ResponseIndex> kResponseIndexMembers[] = {
    {ResponseIndex::Area, "Area", std::nullopt},
    {ResponseIndex::Height, "Height", std::nullopt},
};
constexpr std::span<const EnumMember<ResponseIndex>> EnumMembersFor(ResponseIndex) noexcept {
  return kResponseIndexMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ResponseIndex) noexcept {
  return {"VelmorPexton.Corvane.Data", "ResponseIndex"};
}

}  // namespace VelmorPexton::Corvane::Data
