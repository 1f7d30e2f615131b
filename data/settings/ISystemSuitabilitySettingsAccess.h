/*
 * A pure abstract, read-only view of three groups of check settings, each led by its own enable
 * switch and followed by the heights and limits that belong to it. The interface states no units
 * and enforces no ranges, not even that the minimum peak width lies below the maximum.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the settings of the system-suitability checks.
class ISystemSuitabilitySettingsAccess {
 public:
  virtual ~ISystemSuitabilitySettingsAccess() = default;

  virtual bool EnableResolutionChecks() const = 0;
  virtual double ResolutionThreshold() const = 0;
  virtual bool EnableSymmetryChecks() const = 0;
  virtual double SymmetryPeakHeight() const = 0;
  virtual double SymmetryThreshold() const = 0;
  virtual bool EnablePeakClassificationChecks() const = 0;
  virtual double PeakWidthPeakHeight() const = 0;
  virtual double MinPeakWidth() const = 0;
  virtual double MaxPeakWidth() const = 0;
  virtual double TailingPeakHeight() const = 0;
  virtual double TailingFailureThreshold() const = 0;
  virtual double ColumnOverloadPeakHeight() const = 0;
  virtual double ColumnOverloadFailureThreshold() const = 0;
  virtual double PeakWidthsForNoiseDetection() const = 0;
  virtual double SignalToNoiseRatio() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
