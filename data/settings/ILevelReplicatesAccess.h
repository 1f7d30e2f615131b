#pragma once
#include <memory>
#include <vector>

#include "data/settings/ICalibrationLevelAccess.h"
#include "data/settings/IReplicate.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a calibration level and its replicates.
class ILevelReplicatesAccess : public virtual ICalibrationLevelAccess {
 public:
  // A new list on every call, holding the level's own replicate objects in order.
  virtual std::vector<std::shared_ptr<IReplicate>> ReplicateCollection() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
