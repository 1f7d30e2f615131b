/*
 * Spreads charge states over a centroid list by running a calculator on the strongest uncharged
 * peaks first. One overload supplies the standard calculator and forwards to the other, which
 * walks an intensity-sorted copy but reads and writes charges in the caller's list, so each
 * cluster found spares its members a run of their own.
 */
#include "processing/charge/ChargeAssignment.h"

#include <algorithm>
#include <cstddef>

#include "processing/charge/PeakChargeCalculator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

void ChargeAssignment::AssignCharges(const ProfileData& profile, std::vector<CentroidStreamPoint>& centroids,
                                     std::int32_t maxChargeDeterminations) {
  const PeakChargeCalculator calculator;
  AssignCharges(profile, centroids, maxChargeDeterminations,
                [&calculator](const ProfileData& p, const std::vector<CentroidStreamPoint>& c,
                              const CentroidPositionComparer& comparer, const CentroidStreamPoint& peak) {
                  return calculator.CalculateChargeForPeak(p, c, comparer, peak);
                });
}

void ChargeAssignment::AssignCharges(const ProfileData& profile, std::vector<CentroidStreamPoint>& centroids,
                                     std::int32_t maxChargeDeterminations, const Calculate& calculate) {
  for (std::size_t i = 0; i < centroids.size(); ++i) centroids[i].Index = static_cast<std::int32_t>(i);
  if (maxChargeDeterminations == 0 || !calculate) return;
  // Sorting a copy leaves the caller's order alone, and the Index set above leads each copied
  // entry back to its original.
  std::vector<CentroidStreamPoint> byIntensity = centroids;
  const CompareIntenisities byIntensityFirst;
  std::stable_sort(byIntensity.begin(), byIntensity.end(),
                   [&byIntensityFirst](const CentroidStreamPoint& a, const CentroidStreamPoint& b) {
                     return byIntensityFirst(a, b) < 0;
                   });
  const CentroidPositionComparer comparer;
  std::int64_t determinations = 0;
  for (const CentroidStreamPoint& candidate : byIntensity) {
    // The list's own entry: a cluster found earlier may have charged it since the copy was made.
    const CentroidStreamPoint& point = centroids[static_cast<std::size_t>(candidate.Index)];
    if (point.Charge != 0) continue;
    // Peaks already charged do not count, but failed determinations do. A negative limit stops
    // here at the first uncharged peak.
    if (++determinations > maxChargeDeterminations) break;
    const ChargeResult result = calculate(profile, centroids, comparer, point);
    // Charges up to 2 need two isotopes, higher ones three: charge 3 with two isotopes is dropped,
    // charge 2 with two is kept.
    const std::size_t needed = result.Charge > 2 ? 3 : 2;
    if (result.Isotopes.size() < needed) continue;
    for (const std::int32_t index : result.Isotopes) {
      if (index >= 0 && static_cast<std::size_t>(index) < centroids.size()) {
        centroids[static_cast<std::size_t>(index)].Charge = result.Charge;
      }
    }
  }
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
