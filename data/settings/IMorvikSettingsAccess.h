/*
 * Const getters that return the parameters by value, reached through
 * IIntegrationSettingsAccess::Morvik(), whose pointer may be none and is valid only as long as its
 * holder. The interface does not derive from IMorvikRawSettingsAccess, so neither can stand in for
 * the other, although most getter names match.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the Morvik detector's parameters in the form callers edit (the stored form is
// IMorvikRawSettingsAccess).
class IMorvikSettingsAccess {
 public:
  virtual ~IMorvikSettingsAccess() = default;

  virtual bool ConstrainPeak() const = 0;
  virtual double ExpectedPeakWidth() const = 0;
  virtual double PeakHeightPercent() const = 0;
  virtual double SignalToNoiseThreshold() const = 0;
  virtual double TailingFactor() const = 0;
  virtual bool ValleyDetection() const = 0;
  virtual double PeakSignalToNoiseRatioCutoff() const = 0;
  virtual double RisePercent() const = 0;
  virtual double ValleyDepth() const = 0;
  virtual bool CalculateNoiseAsRms() const = 0;
  // Like RisePercent, this has no namesake in the stored form, so don't assume it equals
  // BaselineNoiseLimit.
  virtual double BaselineNoiseTolerance() const = 0;
  virtual std::int32_t MinScansInBaseline() const = 0;
  virtual double BaselineNoiseRejectionFactor() const = 0;
  virtual double BackgroundUpdateRate() const = 0;
  virtual double BaseSignalToNoiseRatio() const = 0;
  virtual double PercentLargestPeak() const = 0;
  virtual bool FilterByRelativePeakHeight() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
