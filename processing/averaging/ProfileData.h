#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// A profile on the common mass axis of an average: ascending masses and their intensities.
struct ProfileData {
  ProfileData() = default;
  explicit ProfileData(std::size_t length) : Masses(length, 0.0), Intensities(length, 0.0) {}

  std::int32_t Length() const { return static_cast<std::int32_t>(Masses.size()); }

  std::vector<double> Masses;
  std::vector<double> Intensities;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
