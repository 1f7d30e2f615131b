#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data {

// Unit of a mass tolerance.
enum class ToleranceUnits : std::int32_t {
  mmu = 0,
  ppm = 1,
  amu = 2,
};

}  // namespace VelmorPexton::Corvane::Data
