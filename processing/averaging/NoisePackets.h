#pragma once
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Noise and baseline of each centroid of an average, in centroid order.
struct NoisePackets {
  std::vector<double> Mass;
  std::vector<double> Noise;
  std::vector<double> BaseLine;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
