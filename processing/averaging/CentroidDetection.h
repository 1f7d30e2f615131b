#pragma once
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/ProfileData.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Finds the centroids of an averaged profile: every strict local maximum, placed at the vertex
// of the parabola through it and its neighbours, with a resolution from the half-height
// crossings found within a few samples (the parabola's width stands in where none is found).
class CentroidDetection {
 public:
  // Ascending in mass; no charges assigned.
  static std::vector<CentroidStreamPoint> CentroidizeProfileSpectrum(const ProfileData& profile);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
