#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Meta filter: any of the activation bits, the Msn bit, a minimum MS order n (2 to 15) packed
// in bits 8 to 11 (MSnCountMask), and MsndMask, which restricts the match to dependent scans.
enum class MetaFilterType : std::int32_t {
  None = 0,
  Hcd = 1,
  Etd = 2,
  Cid = 4,
  Uvpd = 8,
  Eid = 16,
  Msn = 128,
  MSnCountMask = 3840,
  MsndMask = 4096,
};

VELMOR_ENUM_FLAG_OPERATORS(MetaFilterType)

inline constexpr EnumMember<MetaFilterType> kMetaFilterTypeMembers[] = {
    {MetaFilterType::None, "None", "NoMetaFilter"},
    {MetaFilterType::Hcd, "Hcd", "hcd"},
    {MetaFilterType::Etd, "Etd", "etd"},
    {MetaFilterType::Cid, "Cid", "cid"},
    {MetaFilterType::Uvpd, "Uvpd", "uvpd"},
    {MetaFilterType::Eid, "Eid", "eid"},
    {MetaFilterType::Msn, "Msn", "msn"},
    {MetaFilterType::MSnCountMask, "MSnCountMask", ""},
    {MetaFilterType::MsndMask, "MsndMask", ""},
};
constexpr std::span<const EnumMember<MetaFilterType>> EnumMembersFor(MetaFilterType) noexcept {
  return kMetaFilterTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
