#include "data/settings/PeakWithSuitability.h"

namespace VelmorPexton::Corvane::Data::Business {

bool PeakWithSuitability::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // The results are this peak's own copy, so they compare by content rather than identity.
  const auto* that = dynamic_cast<const PeakWithSuitability*>(other);
  return that != nullptr && Peak::PerformEquals(other, deep) &&
         suitabilityResults_.DeepEquals(&that->suitabilityResults_);
}

}  // namespace VelmorPexton::Corvane::Data::Business
