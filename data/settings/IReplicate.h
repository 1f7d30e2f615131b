#pragma once
#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One calibration replicate: the amount injected and the response measured for it.
class IReplicate {
 public:
  virtual ~IReplicate() = default;

  virtual std::string Key() const = 0;
  virtual void SetKey(std::string value) = 0;
  virtual std::string PeakKey() const = 0;
  virtual void SetPeakKey(std::string value) = 0;
  virtual double Amount() const = 0;
  virtual void SetAmount(double value) = 0;
  virtual double Response() const = 0;
  virtual void SetResponse(double value) = 0;
  virtual double RetentionTime() const = 0;
  virtual void SetRetentionTime(double value) = 0;
  virtual bool ExcludeFromCalibration() const = 0;
  virtual void SetExcludeFromCalibration(bool value) = 0;
  // An independent copy of the replicate.
  virtual std::shared_ptr<IReplicate> Clone() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
