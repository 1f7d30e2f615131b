#include "processing/charge/PattersonChargeCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

#include "processing/charge/PeakChargeCalculator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

constexpr std::size_t MapLength = PattersonChargeCalculator::ChargeMapLength;

// Isotopes of one cluster lie AverageIsotopicDelta / z apart, give or take the deviation.
constexpr double WidestIsotopeStep =
    PattersonChargeCalculator::AverageIsotopicDelta + PattersonChargeCalculator::AverageIsotopicDeltaDeviation;

double MaxOfBinAndPrevious(const std::vector<double>& map, double charge) {
  const std::int32_t bin = PeakChargeCalculator::GetChargeMapIndexForCharge(charge);
  return std::max(map[static_cast<std::size_t>(bin)], map[static_cast<std::size_t>(bin - 1)]);
}

// A high-charge cluster also produces pairs two and four isotopes apart, which vote at half and
// a quarter of its charge; a real high charge has those sub-peaks at a moderate height, and is
// raised above the lower charges that would otherwise win.
void BoostHighCharges(std::vector<double>& map, double highestCharge) {
  if (!(highestCharge >= 10.0)) return;
  const auto highest = static_cast<std::int32_t>(highestCharge);
  for (std::int32_t n = highest; n >= 10; --n) {
    const auto bin = static_cast<std::size_t>(PeakChargeCalculator::GetChargeMapIndexForCharge(n));
    const double v = map[bin];
    const double half = MaxOfBinAndPrevious(map, n / 2.0);
    if (0.15 * v < half && half < 0.6 * v) {
      const double quarter = MaxOfBinAndPrevious(map, n / 4.0);
      if (0.15 * v < quarter && quarter < 0.6 * v)
        map[bin] *= PattersonChargeCalculator::PattersonHighChargeUpscaleFactor;
      map[bin] *= PattersonChargeCalculator::PattersonHighChargeUpscaleFactor;
    }
  }
}

// Spreads each bin over its neighbours and scales the map to a largest value of 1. Charges below
// 0.8 are not isotope spacings and are cleared first.
std::vector<double> Normalise(std::vector<double>& map) {
  const double largest = PeakChargeCalculator::FastMax(map);
  std::vector<double> result(MapLength, 0.0);
  // Nothing voted (or the votes overflowed): no bin can be told apart.
  if (!(largest > 0.0) || !std::isfinite(largest)) return result;
  map[1] = map[2] = map[3] = 0.0;
  result[MapLength - 1] = map[MapLength - 1] / largest;
  for (std::size_t k = 1; k + 1 < MapLength; ++k) {
    result[k] = ((map[k - 1] + map[k + 1]) * 0.3 + map[k] * 0.4) / largest;
  }
  return result;
}

}  // namespace

PattersonChargeCalculator::PattersonChargeCalculator() : emptyChargeMap_(MapLength, 1.0) {}

std::vector<double> PattersonChargeCalculator::CalculatePattersonCharge(
    const std::vector<CentroidStreamPoint>& centroids, std::int32_t firstIndex, std::int32_t endIndex,
    double profileSpacing, double tolerance) const {
  const auto count = static_cast<std::int64_t>(centroids.size());
  const std::int64_t first = std::max<std::int64_t>(firstIndex, 0);
  const std::int64_t end = std::min<std::int64_t>(endIndex, count);
  if (end - first < 2) return emptyChargeMap_;

  const double threshold = PeakChargeCalculator::CalculateIntensityThreshold(
      centroids, static_cast<std::int32_t>(first), static_cast<std::int32_t>(std::min(end, count - 1)));
  // Isotopes less than two profile points apart cannot be told apart in the profile.
  const double highestCharge = std::min(MaxChargeState + 0.5, AverageIsotopicDelta / (2.0 * profileSpacing));
  const double widestPair = 2.0 * tolerance + WidestIsotopeStep;

  // Only the centroids that can vote are paired. The threshold leaves at most
  // MaxCentroidsForPattersonCharge strictly above it; when ties at the threshold would let more
  // in (a crowd of equally strong centroids), only those above it pair, so that the pairing,
  // whose cost grows with the cube of the voters, stays bounded whatever the file holds.
  std::vector<std::size_t> voters;
  for (std::int64_t i = first; i < end; ++i) {
    const auto& point = centroids[static_cast<std::size_t>(i)];
    if (point.Charge == 0 && point.Intensity >= threshold) voters.push_back(static_cast<std::size_t>(i));
  }
  if (voters.size() > static_cast<std::size_t>(MaxCentroidsForPattersonCharge)) {
    std::erase_if(voters, [&](std::size_t i) { return !(centroids[i].Intensity > threshold); });
  }

  // Centroids of a real profile lie in position order; then, for one lower partner, the window
  // around the pair's middle only moves up as the upper partner does, and its strongest peak is
  // kept by a sliding maximum instead of a walk over every peak between the two (the walk made
  // a crowd of 200 voters cost 200^3 steps per peak). Other orders keep the walk.
  const bool ordered = std::all_of(voters.begin(), voters.end(),
                                   [&](std::size_t i) { return std::isfinite(centroids[i].Position); }) &&
                       std::is_sorted(voters.begin(), voters.end(), [&](std::size_t x, std::size_t y) {
                         return centroids[x].Position < centroids[y].Position;
                       });
  std::vector<double> map(MapLength, 0.0);
  std::deque<std::size_t> strongest;  // window members (voter slots), intensities falling
  for (std::size_t a = 0; a < voters.size(); ++a) {
    const auto& low = centroids[voters[a]];
    strongest.clear();
    std::size_t nextMiddle = a + 1;
    for (std::size_t b = a + 1; b < voters.size(); ++b) {
      const auto& high = centroids[voters[b]];
      const double d = high.Position - low.Position;
      if (d > widestPair) break;
      const double charge = AverageIsotopicDelta / d;
      // Also drops pairs at one position (infinite charge) and unordered or non-finite positions.
      if (!(charge > 0.0 && charge <= highestCharge)) continue;

      // A peak near the middle of the pair means the two are two isotopes apart: its intensity
      // then divides the vote instead of 5 % of the stronger partner. (Only voters can be that
      // peak: it must be uncharged and at least as strong as the threshold.)
      double u = 0.05 * std::max(low.Intensity, high.Intensity);
      const double floor = std::max(u, threshold);
      const double windowLow = low.Position + 0.25 * d;
      const double windowHigh = low.Position + 0.75 * d;
      if (ordered) {
        for (; nextMiddle < b && centroids[voters[nextMiddle]].Position <= windowHigh; ++nextMiddle) {
          const double intensity = centroids[voters[nextMiddle]].Intensity;
          while (!strongest.empty() && centroids[voters[strongest.back()]].Intensity <= intensity) {
            strongest.pop_back();
          }
          strongest.push_back(nextMiddle);
        }
        while (!strongest.empty() && centroids[voters[strongest.front()]].Position < windowLow) {
          strongest.pop_front();
        }
        if (!strongest.empty()) {
          const double middle = centroids[voters[strongest.front()]].Intensity;
          if (middle >= floor) u = middle;
        }
      } else {
        double running = floor;
        for (std::size_t c = a + 1; c < b; ++c) {
          const auto& middle = centroids[voters[c]];
          if (!(middle.Intensity >= running) || !(middle.Position >= windowLow)) continue;
          if (middle.Position > windowHigh) break;
          running = u = middle.Intensity;
        }
      }
      // Partners without intensity carry no vote (and would divide by zero).
      if (!(u > 0.0)) continue;
      const std::int32_t bin = PeakChargeCalculator::GetChargeMapIndexForCharge(charge);
      if (bin >= 0 && static_cast<std::size_t>(bin) < MapLength) {
        map[static_cast<std::size_t>(bin)] += low.Intensity * high.Intensity / u;
      }
    }
  }

  const std::int32_t best = PeakChargeCalculator::IndexOfMax(map);
  if (best * DeltaCharge >= 10.0) BoostHighCharges(map, highestCharge);
  return Normalise(map);
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
