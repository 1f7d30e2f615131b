#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Bits of the lower-case instrument flags of a filter; each member stands for the letter after
// "Lower". LowerQ is two bits (0x4000 and 0x0800), the second shared with LowerS, as stored
// files have it; bit 0x0400 belongs to no letter.
enum class LowerCaseFilterFlags : std::int32_t {
  LowerE = 1,
  LowerG = 2,
  LowerH = 4,
  LowerI = 8,
  LowerJ = 16,
  LowerK = 32,
  LowerL = 64,
  LowerM = 128,
  LowerN = 256,
  LowerO = 512,
  LowerQ = 18432,
  LowerS = 2048,
  LowerX = 4096,
  LowerY = 8192,
};

VELMOR_ENUM_FLAG_OPERATORS(LowerCaseFilterFlags)

inline constexpr EnumMember<LowerCaseFilterFlags> kLowerCaseFilterFlagsMembers[] = {
    {LowerCaseFilterFlags::LowerE, "LowerE", std::nullopt},
    {LowerCaseFilterFlags::LowerG, "LowerG", std::nullopt},
    {LowerCaseFilterFlags::LowerH, "LowerH", std::nullopt},
    {LowerCaseFilterFlags::LowerI, "LowerI", std::nullopt},
    {LowerCaseFilterFlags::LowerJ, "LowerJ", std::nullopt},
    {LowerCaseFilterFlags::LowerK, "LowerK", std::nullopt},
    {LowerCaseFilterFlags::LowerL, "LowerL", std::nullopt},
    {LowerCaseFilterFlags::LowerM, "LowerM", std::nullopt},
    {LowerCaseFilterFlags::LowerN, "LowerN", std::nullopt},
    {LowerCaseFilterFlags::LowerO, "LowerO", std::nullopt},
    {LowerCaseFilterFlags::LowerQ, "LowerQ", std::nullopt},
    {LowerCaseFilterFlags::LowerS, "LowerS", std::nullopt},
    {LowerCaseFilterFlags::LowerX, "LowerX", std::nullopt},
    {LowerCaseFilterFlags::LowerY, "LowerY", std::nullopt},
};
constexpr std::span<const EnumMember<LowerCaseFilterFlags>> EnumMembersFor(
    LowerCaseFilterFlags) noexcept {
  return kLowerCaseFilterFlagsMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
