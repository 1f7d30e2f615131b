#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Which kind of data a device's stream holds; files written before the distinction was
// recorded report Legacy.
enum class RawDataDomain : std::int32_t {
  Legacy = 0,
  MassSpectrometry = 1,
  Chromatography = 2,
};

inline constexpr EnumMember<RawDataDomain> kRawDataDomainMembers[] = {
    {RawDataDomain::Legacy, "Legacy", std::nullopt},
    {RawDataDomain::MassSpectrometry, "MassSpectrometry", std::nullopt},
    {RawDataDomain::Chromatography, "Chromatography", std::nullopt},
};
constexpr std::span<const EnumMember<RawDataDomain>> EnumMembersFor(RawDataDomain) noexcept {
  return kRawDataDomainMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
