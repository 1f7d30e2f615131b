#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// A centroid detected on an averaged profile.
struct CentroidStreamPoint {
  double Position = 0.0;  // m/z
  double Intensity = 0.0;
  double Resolution = 0.0;
  std::int32_t Charge = 0;  // 0: none assigned
  std::int32_t Index = 0;   // position in the centroid list
};

// Orders centroids by position for the binary searches of charge calculation. It never reports
// equality: -1 when the first lies below the second, else +1.
struct CentroidPositionComparer {
  std::int32_t operator()(const CentroidStreamPoint& first, const CentroidStreamPoint& second) const {
    return first.Position < second.Position ? -1 : 1;
  }
};

// Orders centroids by intensity, the most intense first: +1 when the second is more intense,
// -1 when the first is, 0 when they are equal.
struct CompareIntenisities {
  std::int32_t operator()(const CentroidStreamPoint& first, const CentroidStreamPoint& second) const {
    if (second.Intensity > first.Intensity) return 1;
    if (first.Intensity > second.Intensity) return -1;
    return 0;
  }
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
