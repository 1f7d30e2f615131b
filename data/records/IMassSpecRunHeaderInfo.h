#pragma once
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Run-header details a mass-spectrometer writer receives from its caller.
class IMassSpecRunHeaderInfo {
 public:
  virtual ~IMassSpecRunHeaderInfo() = default;

  // Minutes.
  virtual double ExpectedRunTime() const = 0;
  virtual void SetExpectedRunTime(double value) = 0;
  // Half peak width.
  virtual double MassResolution() const = 0;
  virtual std::string Comment1() const = 0;
  virtual std::string Comment2() const = 0;
  // Filter mass precision (decimals of masses in filter texts).
  virtual std::int32_t Precision() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
