/*
 * Two independent interfaces of const getters, one for each detector, with no common base and no
 * setters, so a consumer can read the parameters but not change them through these types. Values
 * come back by value, and the implementing class decides where they are held.
 * IIntegrationSettingsAccess hands out the TEVIS interface directly, whereas for Morvik it offers
 * IMorvikSettingsAccess, not the raw form declared here.
 */
#pragma once
// What the peak detectors read from a processing method's records: the Morvik parameters as
// they are stored (converted by MorvikSettings) and the TEVIS parameters.
#include <cstdint>

#include "data/spectra/TevisNoiseType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IMorvikRawSettingsAccess {
 public:
  virtual ~IMorvikRawSettingsAccess() = default;
  virtual bool ConstrainPeak() const = 0;
  virtual double ExpectedPeakWidth() const = 0;
  virtual double PeakHeightPercent() const = 0;
  virtual double SignalToNoiseThreshold() const = 0;
  virtual double TailingFactor() const = 0;
  virtual bool ValleyDetection() const = 0;
  // This getter and BaselineNoiseLimit exist only in the stored form; IMorvikSettingsAccess has
  // RisePercent and BaselineNoiseTolerance, which are absent here.
  virtual double ValleyThreshold() const = 0;
  virtual double ValleyDepth() const = 0;
  virtual bool CalculateNoiseAsRms() const = 0;
  virtual double PeakSignalToNoiseRatioCutoff() const = 0;
  virtual double BaselineNoiseLimit() const = 0;
  virtual std::int32_t MinScansInBaseline() const = 0;
  virtual double BaselineNoiseRejectionFactor() const = 0;
  virtual double BackgroundUpdateRate() const = 0;
  virtual double BaseSignalToNoiseRatio() const = 0;
  virtual double PercentLargestPeak() const = 0;
  virtual bool FilterByRelativePeakHeight() const = 0;
};

// IIntegrationSettingsAccess::Tevis() may return none, so test its pointer before reading any
// parameter.
class ITevisSettingsAccess {
 public:
  virtual ~ITevisSettingsAccess() = default;
  virtual std::int32_t BaselineWindow() const = 0;
  virtual std::int32_t AreaNoiseFactor() const = 0;
  virtual std::int32_t PeakNoiseFactor() const = 0;
  virtual bool ConstrainPeakWidth() const = 0;
  virtual double PeakHeightPercentage() const = 0;
  virtual double TailingFactor() const = 0;
  virtual std::int32_t MinimumPeakWidth() const = 0;
  virtual std::int32_t MultipletResolution() const = 0;
  virtual std::int32_t AreaScanWindow() const = 0;
  virtual std::int32_t AreaTailExtension() const = 0;
  virtual bool CalculateNoiseAsRms() const = 0;
  virtual TevisNoiseType NoiseMethod() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
