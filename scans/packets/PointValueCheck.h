#pragma once
// The rule every packet encoder applies to the points it stores. A mass that is not a finite
// number and an intensity that is not a number have no stored form that reads back as the same
// point (some packets would drop the point, others move it to mass 0 or to their largest
// mass), so the scan is refused with a reason instead of being stored different from what was
// given. An infinite intensity is kept: an integer-packed intensity holds it at its largest
// value, a floating-point one stores it as it is, and either reads back as a point.
#include <cmath>
#include <cstddef>
#include <string_view>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace PointValues {

// Throws an argument error naming the first of `count` values (`valueAt(i)`) that `stored`
// refuses; `what` says which value ("mass", "intensity") and of what ("point", "centroid").
template <typename ValueAt, typename Stored>
void Refuse(std::size_t count, ValueAt valueAt, Stored stored, std::string_view what, std::string_view of) {
  for (std::size_t i = 0; i < count; ++i) {
    const double value = valueAt(i);
    if (!stored(value)) {
      throw Data::ArgumentException(
          fmt::format("The {0} of {1} {2} of the scan is {3}, which a stored spectrum cannot hold.", what, of, i,
                      value),
          "instData");
    }
  }
}

}  // namespace PointValues

template <typename ValueAt>
void RefuseUnstorableMasses(std::size_t count, ValueAt valueAt, std::string_view of) {
  PointValues::Refuse(count, valueAt, [](double v) { return std::isfinite(v); }, "mass", of);
}

template <typename ValueAt>
void RefuseUnstorableIntensities(std::size_t count, ValueAt valueAt, std::string_view of) {
  PointValues::Refuse(count, valueAt, [](double v) { return !std::isnan(v); }, "intensity", of);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
