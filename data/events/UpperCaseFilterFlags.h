/*
 * Packs 21 letter flags into one 32-bit integer, so that a whole set of them travels as a single
 * value. The table below the enum pairs each single bit with its name, and EnumMembersFor hands
 * that table to code that knows only the enum type. A new letter needs both an unused bit in the
 * enum and a row in the table, since nothing here ties the two together.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Bits of the upper-case instrument flags of a filter, one bit per letter.
enum class UpperCaseFilterFlags : std::int32_t {
  UpperA = 1,
  UpperB = 2,
  UpperF = 4,
  // Bits follow the listed letters, not the alphabet: C, D, E, P and Z have none. G is the seventh
  // letter yet holds bit 3 (8), so a shift computed from the letter would pick the wrong flag.
  UpperG = 8,
  UpperH = 16,
  UpperI = 32,
  UpperJ = 64,
  UpperK = 128,
  UpperL = 256,
  UpperM = 512,
  UpperN = 1024,
  UpperO = 2048,
  UpperQ = 4096,
  UpperR = 8192,
  UpperS = 16384,
  UpperT = 32768,
  UpperU = 65536,
  UpperV = 131072,
  UpperW = 262144,
  UpperX = 524288,
  UpperY = 1048576,
};

// A scoped enum has no built-in bitwise operators. UpperA with UpperG gives 1 + 8 = 9, a valid set
// that matches no single row of the table.
VELMOR_ENUM_FLAG_OPERATORS(UpperCaseFilterFlags)

inline constexpr EnumMember<UpperCaseFilterFlags> kUpperCaseFilterFlagsMembers[] = {
    {UpperCaseFilterFlags::UpperA, "UpperA", std::nullopt},
    {UpperCaseFilterFlags::UpperB, "UpperB", std::nullopt},
    {UpperCaseFilterFlags::UpperF, "UpperF", std::nullopt},
    {UpperCaseFilterFlags::UpperG, "UpperG", std::nullopt},
    {UpperCaseFilterFlags::UpperH, "UpperH", std::nullopt},
    {UpperCaseFilterFlags::UpperI, "UpperI", std::nullopt},
    {UpperCaseFilterFlags::UpperJ, "UpperJ", std::nullopt},
    {UpperCaseFilterFlags::UpperK, "UpperK", std::nullopt},
    {UpperCaseFilterFlags::UpperL, "UpperL", std::nullopt},
    {UpperCaseFilterFlags::UpperM, "UpperM", std::nullopt},
    {UpperCaseFilterFlags::UpperN, "UpperN", std::nullopt},
    {UpperCaseFilterFlags::UpperO, "UpperO", std::nullopt},
    {UpperCaseFilterFlags::UpperQ, "UpperQ", std::nullopt},
    {UpperCaseFilterFlags::UpperR, "UpperR", std::nullopt},
    {UpperCaseFilterFlags::UpperS, "UpperS", std::nullopt},
    {UpperCaseFilterFlags::UpperT, "UpperT", std::nullopt},
    {UpperCaseFilterFlags::UpperU, "UpperU", std::nullopt},
    {UpperCaseFilterFlags::UpperV, "UpperV", std::nullopt},
    {UpperCaseFilterFlags::UpperW, "UpperW", std::nullopt},
    {UpperCaseFilterFlags::UpperX, "UpperX", std::nullopt},
    {UpperCaseFilterFlags::UpperY, "UpperY", std::nullopt},
};
// The argument's value is ignored; its type alone selects the overload. The span views a constant
// with static lifetime, so callers may keep it.
constexpr std::span<const EnumMember<UpperCaseFilterFlags>> EnumMembersFor(
    UpperCaseFilterFlags) noexcept {
  return kUpperCaseFilterFlagsMembers;
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces
