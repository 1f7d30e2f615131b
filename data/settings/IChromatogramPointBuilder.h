#pragma once
#include <memory>
#include <vector>

#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Business {
class MassOptions;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// The two range queries from which a chromatogram point is built. Each range narrower than
// Range::VerrySmall is first widened by the tolerance at its low end; a missing
// `toleranceOptions` is an argument-null error, and so is a missing element of `ranges`.
class IChromatogramPointBuilder {
 public:
  virtual ~IChromatogramPointBuilder() = default;
  // Sum of the intensities inside the ranges (a point inside two ranges counts twice).
  virtual double SumIntensities(const std::vector<std::shared_ptr<IRangeAccess>>& ranges,
                                const Business::MassOptions* toleranceOptions) const = 0;
  // Largest intensity inside the ranges, 0 when none.
  virtual double BaseIntensity(const std::vector<std::shared_ptr<IRangeAccess>>& ranges,
                               const Business::MassOptions* toleranceOptions) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
