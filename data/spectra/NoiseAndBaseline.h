/*
 * Holds a mass with its noise and baseline as three independent floats.
 */
#pragma once

namespace VelmorPexton::Corvane::Data::Business {

// One entry of a scan's noise table.
class NoiseAndBaseline {
 public:
  NoiseAndBaseline() = default;
  // All three arguments are floats, so the compiler cannot notice a swap of noise and baseline.
  NoiseAndBaseline(float mass, float noise, float baseline) : mass_(mass), noise_(noise), baseline_(baseline) {}

  float Mass() const { return mass_; }
  void SetMass(float value) { mass_ = value; }
  float Noise() const { return noise_; }
  void SetNoise(float value) { noise_ = value; }
  float Baseline() const { return baseline_; }
  void SetBaseline(float value) { baseline_ = value; }

 private:
  // Single precision, unlike the double fields of LabelPeak.
  float mass_ = 0.0f;
  float noise_ = 0.0f;
  float baseline_ = 0.0f;
};

}  // namespace VelmorPexton::Corvane::Data::Business
