#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/ProfileData.h"
#include "processing/charge/ChargeResult.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Gives the centroids of an average their charge states, most intense peaks first, up to a
// number of determinations.
class ChargeAssignment {
 public:
  // One determination: the charge and isotope cluster found for `peak`.
  using Calculate = std::function<ChargeResult(const ProfileData& profile,
                                               const std::vector<CentroidStreamPoint>& centroids,
                                               const CentroidPositionComparer& comparer,
                                               const CentroidStreamPoint& peak)>;

  // Sets every centroid's Index; with maxChargeDeterminations 0 nothing more. Otherwise the
  // uncharged centroids are examined in falling intensity until the count is spent, each with
  // the charge calculator; a result with enough isotopes charges every centroid it names.
  static void AssignCharges(const ProfileData& profile, std::vector<CentroidStreamPoint>& centroids,
                            std::int32_t maxChargeDeterminations);
  // The same with another calculator.
  static void AssignCharges(const ProfileData& profile, std::vector<CentroidStreamPoint>& centroids,
                            std::int32_t maxChargeDeterminations, const Calculate& calculate);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
