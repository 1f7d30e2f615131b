#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// What a point request takes from a scan: the sum, the largest intensity or the mass of the
// largest peak, or a neutral-loss (fragment) value.
enum class ChromatogramPointMode : std::int32_t { Sum = 0, Max = 1, Mass = 2, Fragment = 3 };

}  // namespace VelmorPexton::Corvane::Data::Business
