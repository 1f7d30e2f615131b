#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// Which decoded values a trend keeps.
enum class DataFilter : std::int32_t {
  AllData = 0,
  PositiveOnly = 1,     // values > 0
  PositiveAndZero = 2,  // values >= 0
};

}  // namespace VelmorPexton::Corvane::Data::Business
