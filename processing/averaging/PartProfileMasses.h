#pragma once
#include <cstdint>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// One chunk of the common mass axis of an average; the axis is built chunk by chunk so that
// its final length need not be known in advance.
struct PartProfileMasses {
  static constexpr std::int32_t Capacity = 2000;

  PartProfileMasses() : Mass(Capacity, 0.0) {}

  std::vector<double> Mass;
  std::int32_t Filled = 0;  // entries of Mass in use
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
