/*
 * Lists the cacheable result kinds and pairs each with its name, so that generic enumeration code
 * can walk them.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The kinds of read result a reader can be asked to cache.
enum class RawCacheItem : std::int32_t {
  CentroidStream = 0,
  ScanStatistics = 1,
  ScanType = 2,
  SegmentedScan = 3,
};

// A new enumerator needs its own row here, because nothing derives the table from the enumeration.
inline constexpr EnumMember<RawCacheItem> kRawCacheItemMembers[] = {
    {RawCacheItem::CentroidStream, "CentroidStream", std::nullopt},
    {RawCacheItem::ScanStatistics, "ScanStatistics", std::nullopt},
    {RawCacheItem::ScanType, "ScanType", std::nullopt},
    {RawCacheItem::SegmentedScan, "SegmentedScan", std::nullopt},
};
// The argument's value is ignored; its type selects the overload.
constexpr std::span<const EnumMember<RawCacheItem>> EnumMembersFor(RawCacheItem) noexcept {
  return kRawCacheItemMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
