/*
 * Equality of replicates, field by field with exact comparison.
 */
#include "data/Replicate.h"

namespace VelmorPexton::Corvane::Data::Business {

bool Replicate::PerformEquals(const ICorvaneDataObject* other, bool) const {
  // A null other or an object of another type gives null here, and so false.
  const auto* that = dynamic_cast<const Replicate*>(other);
  return that != nullptr && key_ == that->key_ && peakKey_ == that->peakKey_ && amount_ == that->amount_ &&
         response_ == that->response_ && retentionTime_ == that->retentionTime_ &&
         excludeFromCalibration_ == that->excludeFromCalibration_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
