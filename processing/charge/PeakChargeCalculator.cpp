#include "processing/charge/PeakChargeCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "data/core/MathHelpers.h"
#include "data/reader/Extensions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

constexpr std::int64_t MinTransformSize = std::int64_t{1} << PeakChargeCalculator::MinOrder;
constexpr std::int64_t MaxTransformSize = std::int64_t{1} << PeakChargeCalculator::MaxOrder;
constexpr double NarrowIsotopeStep =
    PeakChargeCalculator::AverageIsotopicDelta - PeakChargeCalculator::AverageIsotopicDeltaDeviation;
constexpr double WideIsotopeStep =
    PeakChargeCalculator::AverageIsotopicDelta + PeakChargeCalculator::AverageIsotopicDeltaDeviation;
// Below this share of the reference intensity a window holds no isotope.
constexpr double IsotopeIntensityFloor = 0.04;

std::int32_t FirstCentroidAtOrAbove(const std::vector<CentroidStreamPoint>& centroids,
                                    const CentroidPositionComparer& comparer, double position) {
  CentroidStreamPoint probe;
  probe.Position = position;
  const std::int32_t found = Data::Extensions::BinarySearch(&centroids, probe, &comparer);
  return found >= 0 ? found : ~found;
}

// Walks from `from` towards `to` while the values fall strictly and returns where the fall ends;
// the last bin when either limit lies outside the map.
std::size_t FindFirstMinimum(const std::vector<double>& map, std::int64_t from, std::int64_t to) {
  const auto size = static_cast<std::int64_t>(map.size());
  if (from < 0 || from >= size || to < 0 || to >= size) return map.size() - 1;
  const std::int64_t step = to >= from ? 1 : -1;
  std::int64_t i = from;
  while (i != to && map[static_cast<std::size_t>(i + step)] < map[static_cast<std::size_t>(i)]) i += step;
  return static_cast<std::size_t>(i);
}

// The first of the highest bins met walking from `from` to `to`; the last bin when either limit
// lies outside the map.
std::size_t FindHighest(const std::vector<double>& map, std::int64_t from, std::int64_t to) {
  const auto size = static_cast<std::int64_t>(map.size());
  if (from < 0 || from >= size || to < 0 || to >= size) return map.size() - 1;
  const std::int64_t step = to >= from ? 1 : -1;
  std::int64_t best = from;
  for (std::int64_t i = from; i != to;) {
    i += step;
    if (map[static_cast<std::size_t>(i)] > map[static_cast<std::size_t>(best)]) best = i;
  }
  return static_cast<std::size_t>(best);
}

// Transform magnitude at each bin's charge. x is the charge step of one transform bin.
std::vector<double> TransformScores(const std::vector<double>& modulus, std::size_t bins, double x) {
  std::vector<double> scores(bins, 0.0);
  // A spacing so coarse or so fine that the step is not a usable number leaves every score 0.
  if (!(x > 0.0) || !std::isfinite(x)) return scores;
  const auto halfSize = static_cast<double>(modulus.size());
  if (x > PeakChargeCalculator::DeltaCharge) {
    // Each charge bin falls between transform bins: interpolate.
    for (std::size_t i = 0; i < bins; ++i) {
      const double a = static_cast<double>(i) * PeakChargeCalculator::DeltaCharge / x;
      const double k = std::floor(a + 0.5);
      if (!(k < halfSize)) continue;
      const auto ki = static_cast<std::size_t>(k);
      // The last transform bin has no neighbour above to interpolate towards.
      const double next = ki + 1 < modulus.size() ? modulus[ki + 1] : modulus[ki];
      scores[i] = (a - k) * (next - modulus[ki]) + modulus[ki];
    }
    return scores;
  }
  // Several transform bins per charge bin: average those around its centre.
  const double half = std::floor(PeakChargeCalculator::DeltaCharge / x + 0.5);
  for (std::size_t i = 0; i < bins; ++i) {
    const double centre = std::floor(static_cast<double>(i) * PeakChargeCalculator::DeltaCharge / x + 0.5);
    const double low = std::max(centre - half, 0.0);
    const double high = std::min(centre + half, halfSize - 1.0);
    if (!(low <= high)) continue;
    double sum = 0.0;
    const auto last = static_cast<std::size_t>(high);
    for (auto k = static_cast<std::size_t>(low); k <= last; ++k) sum += modulus[k];
    scores[i] = sum / (high - low + 1.0);
  }
  return scores;
}

// Collects the isotopes of a cluster on one side of the peak, window after window.
class IsotopeWalk {
 public:
  IsotopeWalk(const CentroidStreamPoint& peak, std::int32_t charge, double tolerance, bool upward)
      : position_(peak.Position),
        nearby_(PeakChargeCalculator::AverageIsotopicDeltaDeviation / charge),
        narrow_(NarrowIsotopeStep / charge),
        wide_(WideIsotopeStep / charge),
        tolerance_(tolerance),
        upward_(upward),
        reference_(peak.Intensity),
        lastAccepted_(peak.Intensity),
        windowMax_(peak.Intensity) {}

  bool Ended() const { return ended_; }

  void Take(const CentroidStreamPoint& point, std::int32_t index, std::vector<std::int32_t>& isotopes) {
    while (!ended_ && Beyond(point.Position)) Close(isotopes);
    if (ended_ || point.Charge != 0 || !Inside(point.Position)) return;
    candidates_.push_back(index);
    windowMax_ = std::max(windowMax_, point.Intensity);
  }

  // The end of the index range: the open window counts when it holds an isotope.
  void Finish(std::vector<std::int32_t>& isotopes) {
    if (ended_) return;
    if (windowMax_ > IsotopeIntensityFloor * reference_ && std::max(reference_, windowMax_) <= lastAccepted_) {
      isotopes.insert(isotopes.end(), candidates_.begin(), candidates_.end());
    }
    ended_ = true;
  }

 private:
  // (low, high) of the current window; window 0 is the peak's own neighbourhood, window k the
  // k-th isotope step. The bounds are summed from the peak position outwards, step, then
  // tolerance, so that a centroid on an edge falls on the same side every time.
  std::pair<double, double> Bounds() const {
    const double k = window_;
    if (upward_) {
      if (window_ == 0) return {position_, position_ + nearby_};
      return {position_ + k * narrow_ - tolerance_, position_ + k * wide_ + tolerance_};
    }
    if (window_ == 0) return {position_ - nearby_, position_};
    return {position_ - k * wide_ - tolerance_, position_ - k * narrow_ + tolerance_};
  }

  // Above the peak a window is (low, high], below it [low, high): the edge nearer the peak is
  // open.
  bool Inside(double position) const {
    const auto [low, high] = Bounds();
    if (upward_) return position > low && position <= high;
    return position >= low && position < high;
  }

  bool Beyond(double position) const {
    const auto [low, high] = Bounds();
    return upward_ ? position > high : position < low;
  }

  void Close(std::vector<std::int32_t>& isotopes) {
    if (!(windowMax_ > IsotopeIntensityFloor * reference_)) {
      ++misses_;
    } else {
      const double level = std::max(reference_, windowMax_);
      if (level > lastAccepted_) {
        // The envelope rises again: a neighbouring cluster begins.
        ended_ = true;
      } else {
        isotopes.insert(isotopes.end(), candidates_.begin(), candidates_.end());
        misses_ = 0;
        lastAccepted_ = level;
        reference_ = windowMax_;
      }
    }
    candidates_.clear();
    windowMax_ = 0.0;
    ++window_;
    // Hostile values (non-finite intensities, negative tolerances) must not keep the walk going
    // past the cluster's extent.
    if (misses_ >= 2 || window_ > PeakChargeCalculator::MaxIsotopicPeaksPerCluster) ended_ = true;
  }

  double position_;
  double nearby_;  // half-width of window 0
  double narrow_;  // shortest isotope step
  double wide_;    // longest isotope step
  double tolerance_;
  bool upward_;
  double reference_;
  double lastAccepted_;
  double windowMax_;
  std::int32_t window_ = 0;
  std::int32_t misses_ = 0;
  bool ended_ = false;
  std::vector<std::int32_t> candidates_;
};

}  // namespace

ChargeResult PeakChargeCalculator::CalculateChargeForPeak(const ProfileData& profile,
                                                          const std::vector<CentroidStreamPoint>& centroids,
                                                          const CentroidPositionComparer& comparer,
                                                          const CentroidStreamPoint& peak) const {
  const double m = peak.Position;
  if (!std::isfinite(m) || peak.Index < 0 || static_cast<std::size_t>(peak.Index) >= centroids.size()) return {};
  const auto [low, high] = ChargeWindow(m);

  // Profile window [ps, pe) and its spacing; a profile whose arrays differ in length is read only
  // as far as both go.
  const auto length = static_cast<std::int64_t>(std::min(profile.Masses.size(), profile.Intensities.size()));
  const auto massesBegin = profile.Masses.begin();
  const auto massesEnd = massesBegin + length;
  const std::int64_t ps = std::lower_bound(massesBegin, massesEnd, low) - massesBegin;
  const std::int64_t pe =
      std::min<std::int64_t>(std::upper_bound(massesBegin, massesEnd, high) - massesBegin, length - 1);
  auto mass = [&profile](std::int64_t i) { return profile.Masses[static_cast<std::size_t>(i)]; };
  double spacing = 1.0;
  if (pe - ps > 1) {
    spacing = (mass(pe - 1) - mass(ps)) / static_cast<double>(pe - ps - 1);
  } else if (pe >= length - 1) {
    // A window beyond the last mass takes the spacing at the end of the profile.
    const std::int64_t at = std::min(ps, length - 1);
    spacing = at < 1 ? 1.0 : mass(at) - mass(at - 1);
  } else {
    spacing = mass(pe + 1) - mass(pe);
  }

  const auto count = static_cast<std::int32_t>(centroids.size());
  const std::int32_t cs = FirstCentroidAtOrAbove(centroids, comparer, low);
  const std::int32_t ce = std::min(FirstCentroidAtOrAbove(centroids, comparer, high), count - 1);
  const double tolerance = m * 1e-6 * massAccuracy_;

  const std::int32_t charge = CalculateCharge(profile, centroids, static_cast<std::int32_t>(ps),
                                              static_cast<std::int32_t>(pe), cs, ce, spacing, tolerance);
  return FindIsotopeCluster(centroids, peak.Index, charge, tolerance);
}

std::int32_t PeakChargeCalculator::CalculateCharge(const ProfileData& profile,
                                                   const std::vector<CentroidStreamPoint>& centroids,
                                                   std::int32_t profileStart, std::int32_t profileEnd,
                                                   std::int32_t centroidStart, std::int32_t centroidEnd,
                                                   double profileSpacing, double tolerance) const {
  // Equal or unordered masses, or non-finite ones, give no charge scale to work on.
  if (!(profileSpacing > 0.0) || !std::isfinite(profileSpacing) || !std::isfinite(tolerance)) return 0;
  std::vector<double> map = pattersonChargeCalculator_.CalculatePattersonCharge(centroids, centroidStart, centroidEnd,
                                                                                profileSpacing, tolerance);
  WeightChargeMapByTransform(map, profile, profileStart, profileEnd, profileSpacing);
  return EvaluateChargeMap(map);
}

std::pair<double, double> PeakChargeCalculator::ChargeWindow(double position) {
  return {position - std::min(MaxLowMassRangeForChargeDetermination, position / 1200.0),
          position + MaxHighMassRangeForChargeDetermination};
}

void PeakChargeCalculator::WeightChargeMapByTransform(std::vector<double>& map, const ProfileData& profile,
                                                      std::int32_t profileStart, std::int32_t profileEnd,
                                                      double profileSpacing) {
  if (map.empty()) return;
  const std::int64_t n = static_cast<std::int64_t>(profileEnd) - profileStart;
  std::int64_t size = MinTransformSize;
  while (size < n && size < MaxTransformSize) size <<= 1;

  std::vector<double> buffer(static_cast<std::size_t>(size), 0.0);
  const auto available = static_cast<std::int64_t>(profile.Intensities.size());
  const std::int64_t taken = std::min(n, size);
  for (std::int64_t i = 0; i < taken; ++i) {
    const std::int64_t at = profileStart + i;
    if (at >= 0 && at < available)
      buffer[static_cast<std::size_t>(i)] = profile.Intensities[static_cast<std::size_t>(at)];
  }
  Data::Business::MathHelpers::CalculateRealFFT(buffer, static_cast<std::int32_t>(size), 1);

  // Packed layout: bin k at 2k (real) and 2k + 1 (imaginary); bin 0 shares its pair with the
  // term at the highest frequency.
  std::vector<double> modulus(static_cast<std::size_t>(size / 2));
  for (std::size_t k = 0; k < modulus.size(); ++k) {
    const double re = buffer[2 * k];
    const double im = buffer[2 * k + 1];
    modulus[k] = std::sqrt(re * re + im * im);
  }

  const double x = AverageIsotopicDelta / (static_cast<double>(size) * profileSpacing);
  std::vector<double> scores = TransformScores(modulus, map.size(), x);
  const double largest = FastMax(scores);
  const double scale = largest > 0.0 && std::isfinite(largest) ? 1.0 / largest : 1.0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Charges below 0.8 are the profile's envelope, not its isotope spacing.
    const double score = i <= 3 ? 0.0 : scores[i] * scale;
    map[i] *= score;
  }
}

std::int32_t PeakChargeCalculator::EvaluateChargeMap(const std::vector<double>& map) {
  const std::int32_t best = IndexOfMax(map);
  if (best < 0) return 0;
  const auto k = static_cast<std::size_t>(best);
  const double c = map[k];
  const double z = best * DeltaCharge;
  const double separation = z > 4.5 ? 2.5 : ChargeEvaluationScoreSepartion;
  const auto rounded = static_cast<std::int32_t>(z + 0.5);
  if (rounded == 0 || std::abs(rounded - z) > ChargeEvaluationTolerance) return 0;

  const auto last = static_cast<std::int64_t>(map.size()) - 1;
  if (best <= last - 3) {
    const std::size_t valley = FindFirstMinimum(map, best + 3, last);
    const std::size_t competitor = FindHighest(map, static_cast<std::int64_t>(valley), last);
    if (c < separation * map[competitor]) return 0;
  }
  if (best < 3) return rounded;
  const std::size_t valley = FindFirstMinimum(map, best - 3, 0);
  const double competitor = valley > 3 ? map[FindHighest(map, 3, static_cast<std::int64_t>(valley))] : map[valley];
  if (c < separation * competitor) return 0;
  return rounded;
}

ChargeResult PeakChargeCalculator::FindIsotopeCluster(const std::vector<CentroidStreamPoint>& centroids,
                                                      std::int32_t peakIndex, std::int32_t charge, double tolerance) {
  const auto count = static_cast<std::int64_t>(centroids.size());
  if (charge <= 0 || count < 2 || peakIndex < 0 || peakIndex >= count) return {};
  const auto& peak = centroids[static_cast<std::size_t>(peakIndex)];
  const double position = peak.Position;
  if (!std::isfinite(position) || !std::isfinite(tolerance)) return {};
  auto at = [&centroids](std::int64_t i) -> const CentroidStreamPoint& {
    return centroids[static_cast<std::size_t>(i)];
  };

  const double half = MaxIsotopicPeaksPerCluster / 2.0 * AverageIsotopicDelta / charge;
  std::int64_t lower = peakIndex;
  while (lower > 0 && at(lower - 1).Position > position - half) --lower;
  // Exclusive: the first centroid at or beyond the cluster's reach, or the end of the list, so
  // that a cluster at the top of the spectrum keeps its last isotope.
  std::int64_t upper = peakIndex + 1;
  while (upper < count && at(upper).Position < position + half) ++upper;

  ChargeResult result;
  result.Isotopes.push_back(peakIndex);
  IsotopeWalk below(peak, charge, tolerance, false);
  for (std::int64_t i = peakIndex - 1; i >= lower && !below.Ended(); --i)
    below.Take(at(i), static_cast<std::int32_t>(i), result.Isotopes);
  below.Finish(result.Isotopes);
  IsotopeWalk above(peak, charge, tolerance, true);
  for (std::int64_t i = peakIndex + 1; i < upper && !above.Ended(); ++i)
    above.Take(at(i), static_cast<std::int32_t>(i), result.Isotopes);
  above.Finish(result.Isotopes);

  const std::size_t needed = charge > 2 ? 3 : 2;
  if (result.Isotopes.size() < needed) return {};
  result.Charge = charge;
  return result;
}

double PeakChargeCalculator::CalculateIntensityThreshold(const std::vector<CentroidStreamPoint>& centroids,
                                                         std::int32_t first, std::int32_t last) {
  const std::int64_t from = std::max<std::int64_t>(first, 0);
  const std::int64_t to = std::min<std::int64_t>(last, static_cast<std::int64_t>(centroids.size()) - 1);
  if (to - from + 1 <= PattersonChargeCalculator::MaxCentroidsForPattersonCharge) return 0.0;
  double highest = centroids[static_cast<std::size_t>(from)].Intensity;
  for (std::int64_t i = from + 1; i <= to; ++i)
    highest = std::max(highest, centroids[static_cast<std::size_t>(i)].Intensity);
  for (std::int32_t step = 0; step <= 20; ++step) {
    const double threshold = highest * step / 20.0;
    if (FindCount(centroids, first, last, threshold) <= PattersonChargeCalculator::MaxCentroidsForPattersonCharge) {
      return threshold;
    }
  }
  // Only when the intensities are not numbers: keep the strongest.
  return highest;
}

std::int32_t PeakChargeCalculator::FindCount(const std::vector<CentroidStreamPoint>& centroids, std::int32_t first,
                                             std::int32_t last, double threshold) {
  const std::int64_t from = std::max<std::int64_t>(first, 0);
  const std::int64_t to = std::min<std::int64_t>(last, static_cast<std::int64_t>(centroids.size()) - 1);
  std::int32_t found = 0;
  for (std::int64_t i = from; i <= to; ++i) {
    if (centroids[static_cast<std::size_t>(i)].Intensity > threshold) ++found;
  }
  return found;
}

double PeakChargeCalculator::FastMax(std::span<const double> values) {
  if (values.empty()) return 0.0;
  double best = values[0];
  for (const double v : values) {
    if (v > best) best = v;
  }
  return best;
}

std::int32_t PeakChargeCalculator::IndexOfMax(std::span<const double> values) {
  if (values.empty()) return -1;
  std::size_t best = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] > values[best]) best = i;
  }
  return static_cast<std::int32_t>(best);
}

std::int32_t PeakChargeCalculator::GetChargeMapIndexForCharge(double charge) {
  const double bin = std::floor(ChargeMapDensity * charge + 0.5);
  if (!(bin >= std::numeric_limits<std::int32_t>::min() && bin <= std::numeric_limits<std::int32_t>::max())) {
    return -1;
  }
  return static_cast<std::int32_t>(bin);
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
