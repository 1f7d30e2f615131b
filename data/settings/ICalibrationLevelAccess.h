#pragma once
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a calibration level: its name and amount.
class ICalibrationLevelAccess {
 public:
  virtual ~ICalibrationLevelAccess() = default;

  virtual std::string Name() const = 0;
  virtual double BaseAmount() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
