#pragma once
#include "data/settings/ISignalToNoiseResultAccess.h"
#include "data/spectra/NoiseClassification.h"
#include "data/settings/Peak.h"

namespace VelmorPexton::Corvane::Data::Business {

// A detected peak together with its own copy of the signal-to-noise values computed for it.
class PeakWithSignalToNoise : public Peak, public Interfaces::ISignalToNoiseResultAccess {
 public:
  // The signal-to-noise values of one peak, as copied at construction.
  struct SignalToNoiseResult {
    double PeakRetentionTime = 0.0;
    double PeakWidthHalfHeight = 0.0;
    double PeakArea = 0.0;
    double PeakHeight = 0.0;
    double PeakBaseline = 0.0;
    double PeakStartTime = 0.0;
    double PeakEndTime = 0.0;
    double NoiseStartTime = 0.0;
    double NoiseEndTime = 0.0;
    double NoiseMinIntensity = 0.0;
    double NoiseMaxIntensity = 0.0;
    double Noise = 0.0;
    double NoiseSlope = 0.0;
    double NoiseOffset = 0.0;
    double SignalToNoiseRatio = 0.0;
    Data::NoiseClassification NoiseClassification = Data::NoiseClassification::NotAvailable;

    // Value by value, a NaN equal to a NaN (as the record equality of data objects).
    bool operator==(const SignalToNoiseResult& other) const;
  };

  // The peak's values and a copy of the signal-to-noise values; a missing noiseResults is an
  // argument-null error for "noiseResults".
  PeakWithSignalToNoise(const Peak& peak, const Interfaces::ISignalToNoiseResultAccess* noiseResults);

  double PeakRetentionTime() const override { return noiseResults_.PeakRetentionTime; }
  double PeakWidthHalfHeight() const override { return noiseResults_.PeakWidthHalfHeight; }
  double PeakArea() const override { return noiseResults_.PeakArea; }
  double PeakHeight() const override { return noiseResults_.PeakHeight; }
  double PeakBaseline() const override { return noiseResults_.PeakBaseline; }
  double PeakStartTime() const override { return noiseResults_.PeakStartTime; }
  double PeakEndTime() const override { return noiseResults_.PeakEndTime; }
  double NoiseStartTime() const override { return noiseResults_.NoiseStartTime; }
  double NoiseEndTime() const override { return noiseResults_.NoiseEndTime; }
  double NoiseMinIntensity() const override { return noiseResults_.NoiseMinIntensity; }
  double NoiseMaxIntensity() const override { return noiseResults_.NoiseMaxIntensity; }
  // The peak itself answers its noise.
  double Noise() const override { return Peak::Noise(); }
  double NoiseSlope() const override { return noiseResults_.NoiseSlope; }
  double NoiseOffset() const override { return noiseResults_.NoiseOffset; }
  double SignalToNoiseRatio() const override { return noiseResults_.SignalToNoiseRatio; }
  Data::NoiseClassification NoiseClassification() const override { return noiseResults_.NoiseClassification; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  SignalToNoiseResult noiseResults_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
