#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/ProfileData.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction::Testing {

// A peak of a synthetic spectrum: position, height, and the charge already assigned to it.
struct SyntheticPeak {
  double Position = 0.0;
  double Intensity = 0.0;
  std::int32_t Charge = 0;
};

// An isotope cluster: the first isotope at `first`, then one every 1.002 / charge, with the
// given heights.
inline std::vector<SyntheticPeak> IsotopeCluster(double first, std::int32_t charge,
                                                 const std::vector<double>& heights) {
  std::vector<SyntheticPeak> peaks;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    peaks.push_back({first + static_cast<double>(i) * 1.002 / charge, heights[i], 0});
  }
  return peaks;
}

// The peaks as centroids, in the order given, each with its position in the list as Index.
inline std::vector<CentroidStreamPoint> Centroids(const std::vector<SyntheticPeak>& peaks) {
  std::vector<CentroidStreamPoint> points;
  for (const auto& peak : peaks) {
    CentroidStreamPoint point;
    point.Position = peak.Position;
    point.Intensity = peak.Intensity;
    point.Charge = peak.Charge;
    point.Index = static_cast<std::int32_t>(points.size());
    points.push_back(point);
  }
  return points;
}

// A profile sampled every `spacing` from `low` to `high` with a Gaussian of width `sigma` at each
// peak, and the peaks themselves as centroids in ascending position.
struct SyntheticSpectrum {
  ProfileData Profile;
  std::vector<CentroidStreamPoint> Centroids;

  SyntheticSpectrum(std::vector<SyntheticPeak> peaks, double low, double high, double spacing, double sigma) {
    std::sort(peaks.begin(), peaks.end(),
              [](const SyntheticPeak& a, const SyntheticPeak& b) { return a.Position < b.Position; });
    const auto points = static_cast<std::size_t>(std::floor((high - low) / spacing)) + 1;
    Profile = ProfileData(points);
    for (std::size_t i = 0; i < points; ++i) {
      const double mass = low + static_cast<double>(i) * spacing;
      double intensity = 0.0;
      for (const auto& peak : peaks) {
        const double offset = (mass - peak.Position) / sigma;
        if (std::abs(offset) < 12.0) intensity += peak.Intensity * std::exp(-0.5 * offset * offset);
      }
      Profile.Masses[i] = mass;
      Profile.Intensities[i] = intensity;
    }
    Centroids = Testing::Centroids(peaks);
  }

  // The centroid nearest to `position`.
  const CentroidStreamPoint& At(double position) const {
    return *std::min_element(Centroids.begin(), Centroids.end(), [position](const auto& a, const auto& b) {
      return std::abs(a.Position - position) < std::abs(b.Position - position);
    });
  }
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction::Testing
