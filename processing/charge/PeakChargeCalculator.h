#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/ProfileData.h"
#include "processing/charge/ChargeResult.h"
#include "processing/charge/PattersonChargeCalculator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Estimates the charge state of one centroid of an averaged profile and collects its isotope
// cluster. One calculator serves every peak of an average, on one thread.
class PeakChargeCalculator {
 public:
  static constexpr double AverageIsotopicDelta = 1.002;
  static constexpr double AverageIsotopicDeltaDeviation = 0.006;
  static constexpr double ChargeEvaluationScoreSepartion = 2.0;
  static constexpr double ChargeEvaluationTolerance = 0.35;
  static constexpr std::int32_t ChargeMapDensity = 5;
  static constexpr double DefaultMassAccuracy = 5.0;  // ppm
  static constexpr double DeltaCharge = 0.2;
  static constexpr double MaxHighMassRangeForChargeDetermination = 2.1;
  static constexpr std::int32_t MaxIsotopicPeaksPerCluster = 50;
  static constexpr double MaxLowMassRangeForChargeDetermination = 1.2;
  static constexpr std::int32_t MaxOrder = 14;
  static constexpr std::int32_t MinOrder = 4;

  // centroids: ascending in position, each with its Index in the list. A peak whose Index does
  // not name a centroid, or whose position is not finite, gets the empty result.
  ChargeResult CalculateChargeForPeak(const ProfileData& profile, const std::vector<CentroidStreamPoint>& centroids,
                                      const CentroidPositionComparer& comparer, const CentroidStreamPoint& peak) const;

  // The charge that the centroids centroidStart .. centroidEnd and the profile points
  // [profileStart, profileEnd) support; 0 for none, and 0 when the spacing is not a finite
  // positive value or the tolerance is not finite.
  std::int32_t CalculateCharge(const ProfileData& profile, const std::vector<CentroidStreamPoint>& centroids,
                               std::int32_t profileStart, std::int32_t profileEnd, std::int32_t centroidStart,
                               std::int32_t centroidEnd, double profileSpacing, double tolerance) const;

  // (low, high) of the mass window searched around a peak at `position`.
  static std::pair<double, double> ChargeWindow(double position);

  // Multiplies each bin of the map by the normalised transform magnitude of the profile window at
  // that bin's charge. An empty map stays empty.
  static void WeightChargeMapByTransform(std::vector<double>& map, const ProfileData& profile,
                                         std::int32_t profileStart, std::int32_t profileEnd, double profileSpacing);

  // The charge of the map's clear maximum; 0 when the maximum is not near an integer charge or a
  // competing maximum above or below comes too close to it.
  static std::int32_t EvaluateChargeMap(const std::vector<double>& map);

  // The isotope cluster of centroid `peakIndex` at `charge`; the empty result when it has too
  // few members (two for charges 1 and 2, three above).
  static ChargeResult FindIsotopeCluster(const std::vector<CentroidStreamPoint>& centroids, std::int32_t peakIndex,
                                         std::int32_t charge, double tolerance);

  // The smallest multiple of 5 % of the highest intensity among centroids first .. last above
  // which at most MaxCentroidsForPattersonCharge of them lie; 0 for windows no larger than that.
  static double CalculateIntensityThreshold(const std::vector<CentroidStreamPoint>& centroids, std::int32_t first,
                                            std::int32_t last);
  // How many of the centroids first .. last have an intensity strictly above the threshold.
  static std::int32_t FindCount(const std::vector<CentroidStreamPoint>& centroids, std::int32_t first,
                                std::int32_t last, double threshold);
  // The largest value; 0 for none.
  static double FastMax(std::span<const double> values);
  // The first index of the largest value; -1 for none.
  static std::int32_t IndexOfMax(std::span<const double> values);
  // floor(5 z + 0.5); -1 for a charge that cannot name a bin (not a number, or beyond 32 bits).
  static std::int32_t GetChargeMapIndexForCharge(double charge);

  double MassAccuracy() const { return massAccuracy_; }
  void SetMassAccuracy(double value) { massAccuracy_ = value; }

 private:
  PattersonChargeCalculator pattersonChargeCalculator_;
  double massAccuracy_ = DefaultMassAccuracy;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
