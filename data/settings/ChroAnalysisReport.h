/*
 * Defines the report layouts together with two compile-time lookups, one for the table of value
 * names and one for the type's own name.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// How the chromatogram analysis report is laid out.
enum class ChroAnalysisReport : std::int32_t {
  ByComponent = 0,
  UserDefault = 1,
};

inline constexpr EnumMember<ChroAnalysisReport> kChroAnalysisReportMembers[] = {
    {ChroAnalysisReport::ByComponent, "ByComponent", std::nullopt},
    {ChroAnalysisReport::UserDefault, "UserDefault", std::nullopt},
};
constexpr std::span<const EnumMember<ChroAnalysisReport>> EnumMembersFor(ChroAnalysisReport) noexcept {
  return kChroAnalysisReportMembers;
}
// Needs its argument just for the type. The strings are literals, so renaming the enumeration
// means changing them by hand.
constexpr EnumTypeName EnumTypeNameFor(ChroAnalysisReport) noexcept {
  return {"VelmorPexton.Corvane.Data", "ChroAnalysisReport"};
}

}  // namespace VelmorPexton::Corvane::Data
