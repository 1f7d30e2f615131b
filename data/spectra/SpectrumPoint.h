#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// One mass/intensity point.
class SpectrumPoint {
 public:
  SpectrumPoint() = default;
  SpectrumPoint(double mass, double intensity) : intensity_(intensity), mass_(mass) {}

  double Intensity() const { return intensity_; }
  void SetIntensity(double value) { intensity_ = value; }
  double Mass() const { return mass_; }
  void SetMass(double value) { mass_ = value; }

  // Exact comparison of intensity and mass.
  bool Equals(const SpectrumPoint& other) const { return intensity_ == other.intensity_ && mass_ == other.mass_; }
  friend bool operator==(const SpectrumPoint& a, const SpectrumPoint& b) { return a.Equals(b); }
  friend bool operator!=(const SpectrumPoint& a, const SpectrumPoint& b) { return !a.Equals(b); }

  // Coarse hash: the integer part of min(10000, mass*50) + min(100000, intensity/1000)*10000,
  // saturated to 32 bits (NaN contributes nothing).
  std::int32_t GetHashCode() const;

 private:
  double intensity_ = 0.0;
  double mass_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
