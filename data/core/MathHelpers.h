#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace VelmorPexton::Corvane::Data::Business {

// In-place fast Fourier transforms (radix 2).
class MathHelpers {
 public:
  MathHelpers() = delete;

  // Complex transform of `dataPointsCount` values stored as interleaved real and imaginary
  // parts. sign 1 computes sum_k z_k exp(+2 pi i k m / N), sign -1 the unscaled inverse.
  // `dataPointsCount` must be a power of two (0 does nothing) and `data` must hold at least
  // 2 * dataPointsCount elements; otherwise an argument error is raised and nothing changes.
  static void CalculateFFT(std::span<double> data, std::int32_t dataPointsCount, std::int32_t sign);

  // Transform of `dataPointsCount` real values (a power of two, at least 2) in the packed
  // layout: element 0 the zero-frequency term, element 1 the real term at the Nyquist
  // frequency, elements 2m and 2m+1 the real and imaginary parts of term m. sign 1 forward,
  // any other value the inverse, which returns the input scaled by dataPointsCount / 2.
  static void CalculateRealFFT(std::span<double> data, std::int32_t dataPointsCount, std::int32_t sign);

  static void Swap(std::span<double> data, std::size_t source, std::size_t dest);
};

}  // namespace VelmorPexton::Corvane::Data::Business
