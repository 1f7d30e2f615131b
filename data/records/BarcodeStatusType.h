/*
 * Defines the barcode reading outcomes with fixed 32-bit values and a table that pairs each
 * outcome with its name.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// Outcome of reading a sample vial's barcode.
enum class BarcodeStatusType : std::int32_t {
  NotRead = 0,
  Read = 1,
  Unreadable = 2,
  Error = 3,
  Wait = 4,
};

// A new outcome needs a row here as well, since nothing derives the table from the enum.
inline constexpr EnumMember<BarcodeStatusType> kBarcodeStatusTypeMembers[] = {
    {BarcodeStatusType::NotRead, "NotRead", std::nullopt},
    {BarcodeStatusType::Read, "Read", std::nullopt},
    {BarcodeStatusType::Unreadable, "Unreadable", std::nullopt},
    {BarcodeStatusType::Error, "Error", std::nullopt},
    {BarcodeStatusType::Wait, "Wait", std::nullopt},
};
// The argument's type selects this overload; its value is not used.
constexpr std::span<const EnumMember<BarcodeStatusType>> EnumMembersFor(BarcodeStatusType) noexcept {
  return kBarcodeStatusTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Business
