/*
 * Numbers the MS orders, with the special scan kinds below zero, and publishes their names through
 * EnumMembersFor.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// MS order of a scan: the negative members are neutral gain, neutral loss and parent scans;
// Any (0) accepts every order.
enum class MSOrderType : std::int32_t {
  // The negative values need the signed underlying type, and they make a plain "greater than 1"
  // test pass over these kinds.
  Ng = -3,
  Nl = -2,
  Par = -1,
  Any = 0,
  // From here on the value is the order itself, so Ms3 is 3 and a cast converts between them for 1
  // to 10.
  Ms = 1,
  Ms2 = 2,
  Ms3 = 3,
  Ms4 = 4,
  Ms5 = 5,
  Ms6 = 6,
  Ms7 = 7,
  Ms8 = 8,
  Ms9 = 9,
  Ms10 = 10,
};

inline constexpr EnumMember<MSOrderType> kMSOrderTypeMembers[] = {
    {MSOrderType::Ng, "Ng", std::nullopt},   {MSOrderType::Nl, "Nl", std::nullopt},
    {MSOrderType::Par, "Par", std::nullopt}, {MSOrderType::Any, "Any", std::nullopt},
    {MSOrderType::Ms, "Ms", std::nullopt},   {MSOrderType::Ms2, "Ms2", std::nullopt},
    {MSOrderType::Ms3, "Ms3", std::nullopt}, {MSOrderType::Ms4, "Ms4", std::nullopt},
    {MSOrderType::Ms5, "Ms5", std::nullopt}, {MSOrderType::Ms6, "Ms6", std::nullopt},
    {MSOrderType::Ms7, "Ms7", std::nullopt}, {MSOrderType::Ms8, "Ms8", std::nullopt},
    {MSOrderType::Ms9, "Ms9", std::nullopt}, {MSOrderType::Ms10, "Ms10", std::nullopt},
};
// Selected by the argument's type; the value passed makes no difference.
constexpr std::span<const EnumMember<MSOrderType>> EnumMembersFor(MSOrderType) noexcept {
  return kMSOrderTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
