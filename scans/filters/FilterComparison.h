#pragma once
// Order and tolerance equality of filters made from file scan events: the wrapped events'
// packed attributes first, then precursor masses and mass ranges within a tolerance, then
// the remaining details and the filter's own flags. A filter whose wrapped event is not a
// file scan event (a parsed filter) cannot be compared: InvalidCastException.
#include <cstdint>

#include "scans/events/FilterScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class FilterComparison {
 public:
  FilterComparison() = delete;

  // Masses and ranges within 1e-6.
  static std::int32_t CompareExact(const FilterScanEvent& a, const FilterScanEvent& b);
  // Precursor tolerance half the mass resolution (at most 0.2 when either side is
  // dependent), ranges half that.
  static std::int32_t CompareTo(const FilterScanEvent& a, const FilterScanEvent& b);
  // As CompareTo, capped only when both are dependent; ranges at tolerance × `factor` when
  // `useFactor`, else × 0.5.
  static std::int32_t CompareSmart(const FilterScanEvent& a, const FilterScanEvent& b, bool useFactor, double factor);
  static bool Equals(const FilterScanEvent& a, const FilterScanEvent& b) { return CompareTo(a, b) == 0; }
  static bool SameParentMass(const FilterScanEvent& a, const FilterScanEvent& b);
  static bool SameFirstParentMass(const FilterScanEvent& a, const FilterScanEvent& b);

  // Half the filter's mass resolution, reduced to 0.2 when `capped`.
  static double PrecursorTolerance(const FilterScanEvent& f, bool capped) noexcept;
  static std::int32_t CompareReactions(const FilterScanEvent& a, const FilterScanEvent& b, double massTolerance,
                                       double rangeTolerance);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
