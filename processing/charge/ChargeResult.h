#pragma once
#include <cstdint>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The charge found for a peak and the centroid indexes of its isotope cluster, the peak first.
// Charge 0 with no isotopes is the empty result.
struct ChargeResult {
  std::int32_t Charge = 0;
  std::vector<std::int32_t> Isotopes;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
