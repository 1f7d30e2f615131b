/*
 * Gives the detector states fixed numbers and a name table, which EnumMembersFor returns for this
 * enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Whether a scan event carries a valid detector value.
enum class DetectorType : std::int32_t {
  // Valid is 0 and Any lies between the two definite states, so compare by name: a non-zero test
  // would accept both Any and NotValid.
  Valid = 0,
  Any = 1,
  NotValid = 2,
};

inline constexpr EnumMember<DetectorType> kDetectorTypeMembers[] = {
    {DetectorType::Valid, "Valid", std::nullopt},
    {DetectorType::Any, "Any", std::nullopt},
    {DetectorType::NotValid, "NotValid", std::nullopt},
};
constexpr std::span<const EnumMember<DetectorType>> EnumMembersFor(DetectorType) noexcept {
  return kDetectorTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
