#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// A dilution level of a processing method.
class IDilutionLevelAccess {
 public:
  virtual ~IDilutionLevelAccess() = default;
  virtual double BaseAmount() const = 0;
  virtual double TestPercent() const = 0;
  virtual std::string LevelName() const = 0;
};

// The dilution factor of one target component.
class IDilutionTargetCompFactorAccess {
 public:
  virtual ~IDilutionTargetCompFactorAccess() = default;
  virtual double BaseAmount() const = 0;
  virtual std::string TargetComponentName() const = 0;
};

// The method-wide calibration, void-time and noise options of a processing method. The lists
// point into the record and stay valid as long as the record does.
class IProcessingMethodOptionsAccess {
 public:
  virtual ~IProcessingMethodOptionsAccess() = default;
  virtual std::int32_t CalibrationType() const = 0;
  virtual std::int32_t CalibrateAs() const = 0;
  virtual std::int32_t VoidTime() const = 0;
  virtual std::int32_t ReportAs() const = 0;
  virtual std::int32_t ChromatographyType() const = 0;
  virtual bool RejectOutliers() const = 0;
  virtual double VoidTimeValue() const = 0;
  virtual double AllowedDevPercent() const = 0;
  virtual double SearchWindow() const = 0;
  virtual std::int32_t MinScansInBaseline() const = 0;
  virtual double InitialNoiseScale() const = 0;
  virtual double BaseNoiseLimit() const = 0;
  virtual std::int32_t BackgroundWidth() const = 0;
  virtual double BaseNoiseRejectionFactor() const = 0;
  virtual bool UseAltPercentRsdCalc() const = 0;
  virtual bool CalLevelsManuallyChanged() const = 0;
  virtual std::int32_t LowIntensityCutoff() const = 0;
  virtual std::vector<const IDilutionLevelAccess*> GetDilutionLevels() const = 0;
  virtual std::vector<const IDilutionTargetCompFactorAccess*> GetDilutionFactors() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
