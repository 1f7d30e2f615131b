/*
 * Wraps each way of constructing a Range in a static call that returns a newly allocated object as
 * a shared interface pointer, so callers share ownership without naming the concrete class.
 */
#pragma once
#include <memory>

#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

// Builds ranges behind the IRangeAccess interface.
class RangeFactory {
 public:
  RangeFactory() = delete;

  static std::shared_ptr<Interfaces::IRangeAccess> Create(double low, double high) {
    return std::make_shared<Range>(low, high);
  }
  static std::shared_ptr<Interfaces::IRangeAccess> CreateFromCenterAndDelta(double center, double delta) {
    return std::make_shared<Range>(Range::CreateFromCenterAndDelta(center, delta));
  }
  static std::shared_ptr<Interfaces::IRangeAccess> CreateFromRangeAndTolerance(
      const Interfaces::IRangeAccess& from, const MassOptions* toleranceOptions) {
    return std::make_shared<Range>(from, toleranceOptions);
  }
  // A literal 0 as tolerance is ambiguous with the pointer overload; 0.0 selects this one.
  static std::shared_ptr<Interfaces::IRangeAccess> CreateFromRangeAndTolerance(const Interfaces::IRangeAccess& from,
                                                                              double tolerance) {
    return std::make_shared<Range>(from, tolerance);
  }
};

}  // namespace VelmorPexton::Corvane::Data::Business
