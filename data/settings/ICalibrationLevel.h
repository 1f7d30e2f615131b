#pragma once
#include <string>

#include "data/settings/ICalibrationLevelAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A calibration level whose name and amount can be changed.
class ICalibrationLevel : public virtual ICalibrationLevelAccess {
 public:
  virtual void SetName(std::string value) = 0;
  virtual void SetBaseAmount(double value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
