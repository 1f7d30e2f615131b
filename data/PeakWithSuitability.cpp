/*
 * Equality of a peak together with its suitability results.
 */
#include "data/PeakWithSuitability.h"

namespace VelmorPexton::Corvane::Data::Business {

bool PeakWithSuitability::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  const auto* that = dynamic_cast<const PeakWithSuitability*>(other);
  // The null test comes first, since the last operand dereferences that.
  return that != nullptr && Peak::PerformEquals(other, deep) &&
         suitabilityResults_.Equals(&that->suitabilityResults_);
}

}  // namespace VelmorPexton::Corvane::Data::Business
