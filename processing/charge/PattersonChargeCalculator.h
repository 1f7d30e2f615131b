#pragma once
#include <cstdint>
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Builds a charge map from the mass differences of centroid pairs: a pair spaced like two
// neighbouring isotopes of charge z votes for the bin of z, strongly when no peak sits halfway
// between them (which would mean the pair is two isotopes apart at twice the charge).
class PattersonChargeCalculator {
 public:
  static constexpr double AverageIsotopicDelta = 1.002;
  static constexpr double AverageIsotopicDeltaDeviation = 0.006;
  static constexpr std::int32_t ChargeMapDensity = 5;
  static constexpr std::int32_t ChargeMapLength = 255;
  static constexpr double DeltaCharge = 0.2;
  static constexpr std::int32_t MaxCentroidsForPattersonCharge = 200;
  static constexpr std::int32_t MaxChargeState = 50;
  static constexpr double PattersonHighChargeUpscaleFactor = 5.0;

  PattersonChargeCalculator();

  // The normalised map (ChargeMapLength bins) of the centroids firstIndex .. endIndex; pairs are
  // taken below endIndex, the intensity threshold also counts endIndex itself. Fewer than two
  // centroids give the all-ones map; a window in which no pair qualifies gives all zeros.
  std::vector<double> CalculatePattersonCharge(const std::vector<CentroidStreamPoint>& centroids,
                                               std::int32_t firstIndex, std::int32_t endIndex, double profileSpacing,
                                               double tolerance) const;

 private:
  std::vector<double> emptyChargeMap_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
