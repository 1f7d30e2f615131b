/*
 * Lets code read and change the values of a single centroid without knowing how they are stored;
 * peaks are handed around as shared pointers to this interface.
 */
#pragma once
#include "data/spectra/PeakOptions.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One centroid with its signal-to-noise ratio.
class ICentroidPeak {
 public:
  virtual ~ICentroidPeak() = default;
  virtual double Mass() const = 0;
  virtual void SetMass(double value) = 0;
  virtual double Intensity() const = 0;
  virtual void SetIntensity(double value) = 0;
  virtual double Resolution() const = 0;
  virtual void SetResolution(double value) = 0;
  virtual double Baseline() const = 0;
  virtual void SetBaseline(double value) = 0;
  virtual double Noise() const = 0;
  virtual void SetNoise(double value) = 0;
  virtual double Charge() const = 0;
  virtual void SetCharge(double value) = 0;
  virtual PeakOptions Flag() const = 0;
  virtual void SetFlag(PeakOptions value) = 0;
  // The ratio has its own setter, so this interface does not promise that it follows a changed
  // intensity or noise.
  virtual double SignalToNoise() const = 0;
  virtual void SetSignalToNoise(double value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
