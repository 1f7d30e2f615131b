#pragma once
// One point of a detected peak: where it lies in time, its height above the baseline and the
// baseline's height there.
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

class PeakPoint {
 public:
  PeakPoint() = default;
  PeakPoint(double retentionTime, double height, double baseline)
      : RetentionTime(retentionTime), HeightAboveBaseline(height), BaselineHeight(baseline) {}

  double RetentionTime = 0;
  double HeightAboveBaseline = 0;
  double BaselineHeight = 0;

  // Equal when every value differs by less than 1e-30.
  bool Equals(const PeakPoint& other) const noexcept;
  friend bool operator==(const PeakPoint& a, const PeakPoint& b) noexcept { return a.Equals(b); }
  // min(10000, time x 50) + min(100000, height / 100) x 10000, truncated; a NaN term makes the
  // sum NaN, which hashes to 0. The sum saturates at the int32 limits, so that large negative
  // values still hash.
  std::int32_t GetHashCode() const noexcept;
};

}  // namespace VelmorPexton::Corvane::Data::Business
