#pragma once
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to one point of a calibration curve: amount (x), response (y) and the keys of
// the replicate it came from.
class ICalibrationCurvePointAccess {
 public:
  virtual ~ICalibrationCurvePointAccess() = default;

  virtual double Amount() const = 0;
  virtual double Response() const = 0;
  virtual std::string Key() const = 0;
  virtual std::string PeakKey() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
