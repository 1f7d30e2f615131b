#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/ProfileData.h"
#include "processing/charge/ChargeResult.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Estimates the charge state of one centroid of an averaged profile and collects its isotope
// cluster. One calculator serves every peak of an average, on one thread.
class PeakChargeCalculator {
 public:
  static constexpr double DefaultMassAccuracy = 5.0;  // ppm

  // centroids: ascending in position, each with its Index in the list.
  ChargeResult CalculateChargeForPeak(const ProfileData& profile, const std::vector<CentroidStreamPoint>& centroids,
                                      const CentroidPositionComparer& comparer,
                                      const CentroidStreamPoint& peak) const;

  double MassAccuracy() const { return massAccuracy_; }
  void SetMassAccuracy(double value) { massAccuracy_ = value; }

 private:
  double massAccuracy_ = DefaultMassAccuracy;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
