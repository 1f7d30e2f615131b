/*
 * Gives item type codes a readable name and computes item sizes from a table of bytes per unit.
 */
#include "container/records/DataSizes.h"

#include <fmt/format.h>

#include <limits>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

std::string DataTypeName(std::int32_t code) {
  static constexpr const char* kNames[] = {"Empty",         "Char",         "TrueFalse", "YesNo",      "OnOff",
                                           "UnsignedChar",  "Short",        "UnsignedShort", "Long",   "UnsignedLong",
                                           "Float",         "Double",       "CharString", "WideCharString",
                                           "EndOfDataType"};
  // Other codes come back as their number, so an error message can still show an unknown type.
  if (code >= 0 && code <= 14) return kNames[code];
  return fmt::format("{}", code);
}

const DataSizes& DataSizes::Instance() {
  static const DataSizes instance;
  return instance;
}

// The type is checked before it indexes the table. The 64-bit product keeps a large 32-bit width
// from wrapping: 4294967295 units of 2 bytes give 8589934590, which fails the limit.
std::int32_t DataSizes::SizeInByes(std::int32_t type, std::int64_t count) const {
  if (!IsItemType(type)) throw Data::IndexOutOfRangeException();
  const std::int64_t size = count * kBytesPerUnit[static_cast<std::size_t>(type)];
  if (count < 0 || size > std::numeric_limits<std::int32_t>::max()) throw Data::OverflowException();
  return static_cast<std::int32_t>(size);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
