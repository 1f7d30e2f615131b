/*
 * Answers small questions about a scan filter by reading its precision, reactions and voltage
 * count, without changing it or keeping state.
 */
#include "data/reader/FilterExtensions.h"

namespace VelmorPexton::Corvane::Data::Business {

double FilterExtensions::FilterMassResolution(const Interfaces::IScanFilter& filter) {
  switch (filter.MassPrecision()) {
    case 0: return 1.0;
    case 1: return 0.1;
    case 2: return 0.01;
    case 3: return 0.001;
    case 4: return 0.0001;
    case 5: return 0.00005;
    default: return 0.001;
  }
}

int FilterExtensions::NumMassesEx(const Interfaces::IScanFilter& filter) {
  const int count = filter.MassCount();
  if (count <= 0) return count;
  // Counts the reactions flagged as multiple activation: with 3 reactions and one flagged, the
  // result is 2. A null reaction is not counted as further, so it stays in the total.
  int further = 0;
  for (int i = 0; i < count; ++i) {
    auto reaction = filter.GetReaction(i);
    if (reaction && reaction->MultipleActivation()) ++further;
  }
  return count - further;
}

bool FilterExtensions::CompensationVoltageValueIsValid(const Interfaces::IScanFilter& filter, int i) {
  // Indexes start at zero, so a count of 2 accepts 1 but not 2.
  return i < filter.CompensationVoltageCount();
}

}  // namespace VelmorPexton::Corvane::Data::Business
