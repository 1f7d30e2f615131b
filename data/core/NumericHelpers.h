#pragma once
// Conversions of doubles that must stay defined for every input (NaN, infinities, values
// outside the target range), and the hash of a double shared by the value types.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace VelmorPexton::Corvane::Data {

// Truncates toward zero and saturates to the 32-bit range; NaN gives 0.
inline std::int32_t SaturatingToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Rounds to float; values beyond the float range become infinities instead of undefined casts.
inline float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// XOR of the two 32-bit halves of the bit pattern; +0 and -0 hash alike, and so do all NaNs.
inline std::int32_t DoubleHashCode(double value) {
  if (value == 0.0) value = 0.0;
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

// Equality of stored values: NaN equals NaN, and +0 equals -0.
inline bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Total order of doubles used for sorting: NaN sorts below every number and equals NaN.
inline int CompareDoubles(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan && bNan) return 0;
  return aNan ? -1 : 1;
}

}  // namespace VelmorPexton::Corvane::Data
