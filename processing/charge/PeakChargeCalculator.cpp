#include "processing/charge/PeakChargeCalculator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Until charge estimation is built, no peak gets a charge.
ChargeResult PeakChargeCalculator::CalculateChargeForPeak(const ProfileData&, const std::vector<CentroidStreamPoint>&,
                                                          const CentroidPositionComparer&,
                                                          const CentroidStreamPoint&) const {
  return {};
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
