/*
 * Implements the widening of single values into windows, and the ordering, equality and hash of
 * ranges.
 */
#include "data/spectra/Range.h"

#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/core/NumericHelpers.h"

namespace VelmorPexton::Corvane::Data::Business {

Range::Range(const Interfaces::IRangeAccess& from, double tolerance) : low_(from.Low()), high_(from.High()) {
  if (high_ - low_ < VerrySmall) {
    low_ -= tolerance;
    high_ += tolerance;
  }
}

Range::Range(const Interfaces::IRangeAccess& from, const MassOptions* toleranceOptions)
    : low_(from.Low()), high_(from.High()) {
  // Checked before the width, so a null is rejected even when no widening is needed.
  if (toleranceOptions == nullptr) throw ArgumentNullException("toleranceOptions");
  if (high_ - low_ < VerrySmall) {
    // Read before low_ moves, because a ppm tolerance depends on the mass. At 500 with 10 ppm both
    // ends shift by 0.005, giving [499.995, 500.005].
    const double tolerance = toleranceOptions->GetToleranceAtMass(low_);
    low_ -= tolerance;
    high_ += tolerance;
  }
}

int Range::CompareTo(const Range& other) const {
  const int byLow = CompareDoubles(low_, other.low_);
  return byLow != 0 ? byLow : CompareDoubles(high_, other.high_);
}

bool Range::Equals(const Range& other) const { return SameDouble(low_, other.low_) && SameDouble(high_, other.high_); }

bool Range::Equals(const Interfaces::IRangeAccess* other) const {
  // The cast gives null for a null pointer or another implementation, and both compare as unequal.
  const auto* range = dynamic_cast<const Range*>(other);
  return range != nullptr && Equals(*range);
}

// XOR ignores order, so swapped ends share a hash and a range with identical ends hashes to 0.
std::int32_t Range::GetHashCode() const { return DoubleHashCode(low_) ^ DoubleHashCode(high_); }

}  // namespace VelmorPexton::Corvane::Data::Business
