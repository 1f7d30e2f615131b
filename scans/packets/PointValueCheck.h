#pragma once
// The rule every packet encoder applies to the points it stores. A mass that is not a finite
// number and an intensity that is not a number have no stored form that reads back as the same
// point (some packets would drop the point, others move it to mass 0 or to their largest
// mass), so the scan is refused with a reason instead of being stored different from what was
// given. An infinite intensity is kept: an integer-packed intensity holds it at its largest
// value, a floating-point one stores it as it is, and either reads back as a point.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace PointValues {

[[noreturn]] inline void Refused(std::string_view what, std::string_view of, std::size_t index, double value) {
  throw Data::ArgumentException(fmt::format("The {0} of {1} {2} of the scan is {3}, which a stored spectrum cannot hold.",
                                            what, of, index, value),
                                "instData");
}

}  // namespace PointValues

// Whether any of `n` doubles has its magnitude's bits above `limit`: the bits of each
// magnitude plus (2^63 - 1 - limit) carry into the top bit exactly then. Integer adds and ors
// only, which the compiler vectorises, so the test costs next to nothing beside the encoding.
inline bool AnyMagnitudeAbove(const double* v, std::size_t n, std::uint64_t limit) {
  constexpr std::uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
  const std::uint64_t bias = kMagnitude - limit;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, v + i, sizeof bits);
    seen |= (bits & kMagnitude) + bias;
  }
  return (seen >> 63) != 0;
}

// The first `count` values of `values` (fewer when the array is shorter or missing) as masses:
// each must be a finite number.
inline void RefuseUnstorableMasses(const std::vector<double>* values, std::size_t count, std::string_view of) {
  if (values == nullptr) return;
  const std::size_t n = std::min(count, values->size());
  // Finite magnitudes lie below the bits of infinity.
  if (!AnyMagnitudeAbove(values->data(), n, 0x7FEFFFFFFFFFFFFFull)) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite((*values)[i])) PointValues::Refused("mass", of, i, (*values)[i]);
  }
}

// The same for intensities: each must be a number (an infinite one is kept).
inline void RefuseUnstorableIntensities(const std::vector<double>* values, std::size_t count, std::string_view of) {
  if (values == nullptr) return;
  const std::size_t n = std::min(count, values->size());
  // Only a NaN's magnitude lies above the bits of infinity.
  if (!AnyMagnitudeAbove(values->data(), n, 0x7FF0000000000000ull)) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan((*values)[i])) PointValues::Refused("intensity", of, i, (*values)[i]);
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
