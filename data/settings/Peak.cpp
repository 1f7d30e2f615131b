#include "data/settings/Peak.h"

namespace VelmorPexton::Corvane::Data::Business {

bool Peak::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&Peak::noise_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
