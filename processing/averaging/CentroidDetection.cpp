/*
 * Makes one pass over the interior samples, fitting a parabola at each peak and then walking down
 * both flanks for the width that its resolution needs.
 */
#include "processing/averaging/CentroidDetection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "processing/averaging/SpectrumAverager.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

std::vector<CentroidStreamPoint> CentroidDetection::CentroidizeProfileSpectrum(const ProfileData& profile) {
  std::vector<CentroidStreamPoint> centroids;
  const std::size_t n = std::min(profile.Masses.size(), profile.Intensities.size());
  if (n < 3) return centroids;
  const std::vector<double>& M = profile.Masses;
  const std::vector<double>& I = profile.Intensities;
  const auto maxSamples = static_cast<std::size_t>(SpectrumAverager::MaxPeakSamplesForDetection);
  for (std::size_t j = 1; j + 1 < n; ++j) {
    // Strict on both sides, so a flat top such as 5, 9, 9, 5 yields no centroid; it also keeps a
    // negative for the divisions below.
    if (!(I[j] > I[j - 1] && I[j] > I[j + 1])) continue;
    const double d = I[j - 1];
    const double c = I[j];
    const double e = I[j + 1];
    const double a = (d + e) * 0.5 - c;
    // Vertex offset from j in samples: intensities 4, 10, 6 give a = -5, x = 0.1 and height 10.05.
    const double x = (d - e) * 0.25 / a;
    const double height = c - a * x * x;
    const double width = 2.0 * std::sqrt(height / (a * -2.0));
    const double half = c * 0.5;

    // Half-height crossing on the left, interpolated between the samples around it.
    double left = 0.0;
    for (std::size_t s = 1; s <= j && s < maxSamples && !(left > 0.0); ++s) {
      // A rise away from the peak ends the walk, so that a neighbouring peak's flank is not
      // measured; left then stays 0.
      if (I[j - s] > I[j - s + 1]) break;
      if (half > I[j - s]) {
        left += M[j] - (M[j - s] + (half - I[j - s]) * (M[j - s + 1] - M[j - s]) / (I[j - s + 1] - I[j - s]));
      }
    }
    double right = 0.0;
    for (std::size_t s = 1; s < n - j && s < maxSamples && !(right > 0.0); ++s) {
      if (I[j + s] > I[j + s - 1]) break;
      if (half > I[j + s]) {
        right += M[j + s - 1] - M[j] + (half - I[j + s - 1]) * (M[j + s] - M[j + s - 1]) / (I[j + s] - I[j + s - 1]);
      }
    }
    const int found = (left > 0.0 ? 1 : 0) + (right > 0.0 ? 1 : 0);
    // Each flank without a crossing counts as half the parabola's width, which is in samples and
    // becomes a mass distance through step.
    const double w = found == 2 ? 0.0 : (found == 1 ? 0.5 : 1.0);
    const double step = (M[j + 1] - M[j - 1]) * 0.5;

    CentroidStreamPoint point;
    point.Position = x * step + M[j];
    point.Intensity = height;
    point.Resolution = point.Position / (left + right + w * width * step);
    point.Charge = 0;
    centroids.push_back(point);
  }
  return centroids;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
