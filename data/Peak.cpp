/*
 * Compares peaks by their noise value alone; null or an object of another class is unequal.
 */
#include "data/Peak.h"

namespace VelmorPexton::Corvane::Data::Business {

bool Peak::PerformEquals(const ICorvaneDataObject* other, bool) const {
  const auto* that = dynamic_cast<const Peak*>(other);
  return that != nullptr && noise_ == that->noise_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
