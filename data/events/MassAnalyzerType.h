/*
 * Numbers the mass analyzers and lists their names in a table that EnumMembersFor returns for this
 * enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Mass analyzer of a scan. QLVMS was added after Any and keeps the higher number.
enum class MassAnalyzerType : std::int32_t {
  // A zero-initialised value means ITMS; code that wants no restriction has to set Any explicitly.
  MassAnalyzerITMS = 0,
  MassAnalyzerTQMS = 1,
  MassAnalyzerSQMS = 2,
  MassAnalyzerTOFMS = 3,
  MassAnalyzerFTMS = 4,
  MassAnalyzerSector = 5,
  // Any is not the last value, so it serves neither as a member count nor as an upper bound.
  Any = 6,
  MassAnalyzerQLVMS = 7,
};

inline constexpr EnumMember<MassAnalyzerType> kMassAnalyzerTypeMembers[] = {
    {MassAnalyzerType::MassAnalyzerITMS, "MassAnalyzerITMS", std::nullopt},
    {MassAnalyzerType::MassAnalyzerTQMS, "MassAnalyzerTQMS", std::nullopt},
    {MassAnalyzerType::MassAnalyzerSQMS, "MassAnalyzerSQMS", std::nullopt},
    {MassAnalyzerType::MassAnalyzerTOFMS, "MassAnalyzerTOFMS", std::nullopt},
    {MassAnalyzerType::MassAnalyzerFTMS, "MassAnalyzerFTMS", std::nullopt},
    {MassAnalyzerType::MassAnalyzerSector, "MassAnalyzerSector", std::nullopt},
    {MassAnalyzerType::Any, "Any", std::nullopt},
    {MassAnalyzerType::MassAnalyzerQLVMS, "MassAnalyzerQLVMS", std::nullopt},
};
// The span views a constant with static storage, so callers may keep it.
constexpr std::span<const EnumMember<MassAnalyzerType>> EnumMembersFor(MassAnalyzerType) noexcept {
  return kMassAnalyzerTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
