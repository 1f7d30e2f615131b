#pragma once

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// One mass and intensity of a high-accuracy centroid list inside spectrum packets.
struct HighMassAccuracyCentroidStruct {
  double Mass() const noexcept { return mass_; }
  void SetMass(double value) noexcept { mass_ = value; }
  float Intensity() const noexcept { return intensity_; }
  void SetIntensity(float value) noexcept { intensity_ = value; }

 private:
  double mass_ = 0.0;
  float intensity_ = 0.0f;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
