/*
 * Defines the three outcomes of a check together with the name tables that generic enumeration
 * code reads.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Outcome of one system-suitability check.
enum class ResultStatus : std::int32_t {
  // Being zero, this is also what a value-initialised ResultStatus{} holds.
  Failed = 0,
  Passed = 1,
  NotTested = 2,
};

inline constexpr EnumMember<ResultStatus> kResultStatusMembers[] = {
    {ResultStatus::Failed, "Failed", std::nullopt},
    {ResultStatus::Passed, "Passed", std::nullopt},
    {ResultStatus::NotTested, "NotTested", std::nullopt},
};
constexpr std::span<const EnumMember<ResultStatus>> EnumMembersFor(ResultStatus) noexcept {
  return kResultStatusMembers;
}
// The names are literal text, so renaming the type or namespace means editing them too.
constexpr EnumTypeName EnumTypeNameFor(ResultStatus) noexcept { return {"VelmorPexton.Corvane.Data", "ResultStatus"}; }

}  // namespace VelmorPexton::Corvane::Data
