/*
 * Decides whether two replicates are equal by handing both keys, the three numbers and the
 * exclusion flag to CompareMembers, so a new field counts only once listed here.
 */
#include "data/settings/Replicate.h"

namespace VelmorPexton::Corvane::Data::Business {

bool Replicate::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&Replicate::key_),
                        Member(&Replicate::peakKey_),
                        Member(&Replicate::amount_),
                        Member(&Replicate::response_),
                        Member(&Replicate::retentionTime_),
                        Member(&Replicate::excludeFromCalibration_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
