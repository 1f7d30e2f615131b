#pragma once
#include "data/settings/ICalibrationLevelAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a quality-control level: a calibration level with its allowed deviation.
class IQualityControlLevelAccess : public virtual ICalibrationLevelAccess {
 public:
  // Allowed deviation from the base amount, in percent.
  virtual double TestPercent() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
