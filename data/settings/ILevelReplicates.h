#pragma once
#include <cstdint>
#include <memory>

#include "data/settings/ICalibrationLevel.h"
#include "data/settings/ILevelReplicatesAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A calibration level with its replicates, whose name and amount can be changed.
class ILevelReplicates : public virtual ICalibrationLevel, public virtual ILevelReplicatesAccess {
 public:
  // The number of replicates.
  virtual std::int32_t Replicates() const = 0;
  // Replicate `index`; an index outside the level fails with an argument-out-of-range error.
  virtual std::shared_ptr<IReplicate> Replicate(std::int32_t index) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
