#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to peak-purity settings of a photodiode-array detector.
class IPeakPuritySettingsAccess {
 public:
  virtual ~IPeakPuritySettingsAccess() = default;

  virtual double DesiredPeakCoverage() const = 0;
  virtual bool EnableDetection() const = 0;
  virtual bool LimitWavelengthRange() const = 0;
  virtual double MaximumWavelength() const = 0;
  virtual double MinimumWavelength() const = 0;
  virtual std::int32_t ScanThreshold() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
