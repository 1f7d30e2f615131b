/*
 * Gathers in one read-only interface the peak's position and size, the time and intensity bounds
 * of the noise, and the resulting noise, ratio and classification, each returned by value.
 */
#pragma once
#include <cstdint>

#include "data/spectra/NoiseClassification.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the signal-to-noise values computed for one peak.
class ISignalToNoiseResultAccess {
 public:
  virtual ~ISignalToNoiseResultAccess() = default;

  virtual double PeakRetentionTime() const = 0;
  virtual double PeakWidthHalfHeight() const = 0;
  virtual double PeakArea() const = 0;
  virtual double PeakHeight() const = 0;
  virtual double PeakBaseline() const = 0;
  virtual double PeakStartTime() const = 0;
  virtual double PeakEndTime() const = 0;
  virtual double NoiseStartTime() const = 0;
  virtual double NoiseEndTime() const = 0;
  virtual double NoiseMinIntensity() const = 0;
  virtual double NoiseMaxIntensity() const = 0;
  virtual double Noise() const = 0;
  virtual double NoiseSlope() const = 0;
  virtual double NoiseOffset() const = 0;
  virtual double SignalToNoiseRatio() const = 0;
  // The return type needs the Data:: qualifier because the getter has the same name as the type
  // and hides it inside the class.
  virtual Data::NoiseClassification NoiseClassification() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
