#pragma once
#include <string>
#include <vector>

#include "data/settings/ICalibrationLevelAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One stored injection of a calibration or QC level, with the ratios measured for it.
class IReplicateDataAccess {
 public:
  virtual ~IReplicateDataAccess() = default;
  virtual double Amount() const = 0;
  virtual double HeightRatio() const = 0;
  virtual double AreaRatio() const = 0;
  virtual bool ExcludeFromCalibration() const = 0;
  // The result file the replicate was measured in.
  virtual std::string File() const = 0;
};

// A calibration level with its stored replicates. The list points into the level and stays
// valid as long as the level does.
class ILevelWithSimpleReplicates : public virtual ICalibrationLevelAccess {
 public:
  virtual std::vector<const IReplicateDataAccess*> Replicates() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
