#pragma once
// Item type codes of the self-describing records (status log, trailer extra, tune data).
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

enum class DataTypes : std::int32_t {
  Empty = 0,  // a label (a heading in a list of values) that holds no value
  Char = 1,
  TrueFalse = 2,
  YesNo = 3,
  OnOff = 4,
  UnsignedChar = 5,
  Short = 6,
  UnsignedShort = 7,
  Long = 8,
  UnsignedLong = 9,
  Float = 10,
  Double = 11,
  CharString = 12,      // n bytes of ASCII, NUL padded
  WideCharString = 13,  // n UTF-16LE units, NUL padded
  EndOfDataType = 14,   // closes the list; no item has this type
};

// The member name of a code ("EndOfDataType" for 14), or the code in decimal when it has none.
std::string DataTypeName(std::int32_t code);

// Whether the code is an item type (0 to 13).
constexpr bool IsItemType(std::int32_t code) noexcept { return code >= 0 && code <= 13; }

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
