/*
 * Defines the roles a sample row can have, with a compile-time table of their names and a lookup
 * that returns it. A new sample row starts at the zero value, Unknown.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Role of a sample row in a sequence.
enum class SampleType : std::int32_t {
  // The explicit numbers keep each value stable when entries are added or moved; the next free
  // number is 13.
  Unknown = 0,
  Blank = 1,
  QC = 2,
  StdClear = 3,
  StdUpdate = 4,
  StdBracket = 5,
  StdBracketStart = 6,
  StdBracketEnd = 7,
  Program = 8,
  SolventBlank = 9,
  MatrixBlank = 10,
  MatrixSpike = 11,
  MatrixSpikeDuplicate = 12,
};

inline constexpr EnumMember<SampleType> kSampleTypeMembers[] = {
    {SampleType::Unknown, "Unknown", std::nullopt},
    {SampleType::Blank, "Blank", std::nullopt},
    {SampleType::QC, "QC", std::nullopt},
    {SampleType::StdClear, "StdClear", std::nullopt},
    {SampleType::StdUpdate, "StdUpdate", std::nullopt},
    {SampleType::StdBracket, "StdBracket", std::nullopt},
    {SampleType::StdBracketStart, "StdBracketStart", std::nullopt},
    {SampleType::StdBracketEnd, "StdBracketEnd", std::nullopt},
    {SampleType::Program, "Program", std::nullopt},
    {SampleType::SolventBlank, "SolventBlank", std::nullopt},
    {SampleType::MatrixBlank, "MatrixBlank", std::nullopt},
    {SampleType::MatrixSpike, "MatrixSpike", std::nullopt},
    {SampleType::MatrixSpikeDuplicate, "MatrixSpikeDuplicate", std::nullopt},
};
// The argument serves only to select this overload, so its value does not matter. The span points
// at a constant with static lifetime and can be kept.
constexpr std::span<const EnumMember<SampleType>> EnumMembersFor(SampleType) noexcept {
  return kSampleTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
