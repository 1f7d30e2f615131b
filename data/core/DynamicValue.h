#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace VelmorPexton::Corvane::Data {

// A value whose kind is known only at run time, as decoded from a log, trailer-extra or
// tune-data item: nothing (an empty or unknown item), a flag, an integer of the item's own
// width and signedness, a binary32 or binary64 number, or a text.
using DynamicValue = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                                  std::int32_t, std::uint32_t, float, double, std::string>;

}  // namespace VelmorPexton::Corvane::Data
