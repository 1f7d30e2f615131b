#pragma once
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One entry of a device's error log.
class IErrorLogEntry {
 public:
  virtual ~IErrorLogEntry() = default;
  // Minutes.
  virtual double RetentionTime() const = 0;
  virtual std::string Message() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
