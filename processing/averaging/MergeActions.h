#pragma once
#include <cstdint>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Additions that one resampled scan makes to the common profile. A resampling job writes only
// these, so that the shared profile is changed by one thread, in scan order.
struct MergeActions {
  static constexpr std::int32_t Capacity = 5000;

  MergeActions() : Indexes(Capacity, 0), Values(Capacity, 0.0) {}

  std::vector<std::int32_t> Indexes;  // bins of the profile
  std::vector<double> Values;         // what each bin receives
  std::int32_t Filed = 0;             // entries in use
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
