/*
 * Transforms arrays of doubles in place between samples and their spectrum. Both transforms check
 * the count and length first, then hand over to one shared routine that reorders the points and
 * combines them in passes of doubling size. The real transform treats its n values as n / 2
 * complex points and adds a step that separates or rejoins the spectrum, after the shared routine
 * going forward and before it going back.
 */
#include "data/core/MathHelpers.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
// Testing the sign first keeps value - 1 from overflowing at the smallest integer.
bool IsPowerOfTwo(std::int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// The butterflies assume the power-of-two layout checked by the callers; `e` is indexed from 1.
void ComplexTransform(std::span<double> data, std::size_t dataPointsCount, int sign) {
  const std::size_t n = 2 * dataPointsCount;
  auto e = [&data](std::size_t oneBased) -> double& { return data[oneBased - 1]; };
  std::size_t j = 1;
  // Puts the points in bit-reversed order. With four points, i = 1, 3, 5, 7 meets j = 1, 5, 3, 7,
  // so only the middle two trade places; the j > i test stops a pair from being swapped back.
  for (std::size_t i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(e(j), e(i));
      std::swap(e(j + 1), e(i + 1));
    }
    std::size_t m = dataPointsCount;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  for (std::size_t mmax = 2; n > mmax; mmax <<= 1) {
    const std::size_t step = mmax << 1;
    const double theta = sign * (2.0 * std::numbers::pi / static_cast<double>(mmax));
    const double half = std::sin(0.5 * theta);
    // This equals cos(theta) - 1, but the half-angle form keeps the digits that a subtraction from
    // 1 would lose at small angles.
    const double wpr = -2.0 * half * half;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= n; i += step) {
        const std::size_t k = i + mmax;
        const double tr = wr * e(k) - wi * e(k + 1);
        const double ti = wr * e(k + 1) + wi * e(k);
        e(k) = e(i) - tr;
        e(k + 1) = e(i + 1) - ti;
        e(i) += tr;
        e(i + 1) += ti;
      }
      const double oldWr = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + oldWr * wpi + wi;
    }
  }
}

}  // namespace

void MathHelpers::CalculateFFT(std::span<double> data, std::int32_t dataPointsCount, std::int32_t sign) {
  if (dataPointsCount == 0) return;
  if (!IsPowerOfTwo(dataPointsCount)) {
    throw ArgumentOutOfRangeException("dataPointsCount", "The number of points must be a power of two.");
  }
  if (data.size() / 2 < static_cast<std::size_t>(dataPointsCount)) {
    throw ArgumentException("The data array is shorter than the number of points.", "data");
  }
  ComplexTransform(data, static_cast<std::size_t>(dataPointsCount), sign);
}

void MathHelpers::CalculateRealFFT(std::span<double> data, std::int32_t dataPointsCount, std::int32_t sign) {
  // A count of 1 passes the power-of-two test but would make n / 2 zero, the divisor of theta
  // below.
  if (!IsPowerOfTwo(dataPointsCount) || dataPointsCount < 2) {
    throw ArgumentOutOfRangeException("dataPointsCount",
                                      "The number of points must be a power of two of at least 2.");
  }
  if (data.size() < static_cast<std::size_t>(dataPointsCount)) {
    throw ArgumentException("The data array is shorter than the number of points.", "data");
  }
  const std::size_t n = static_cast<std::size_t>(dataPointsCount);
  auto d = [&data](std::size_t oneBased) -> double& { return data[oneBased - 1]; };
  const bool forward = sign == 1;
  double theta = std::numbers::pi / static_cast<double>(n / 2);
  const double c1 = 0.5;
  double c2 = 0.0;
  if (forward) {
    c2 = -0.5;
    ComplexTransform(data, n / 2, 1);
  } else {
    c2 = 0.5;
    theta = -theta;
  }
  const double half = std::sin(0.5 * theta);
  const double wpr = -2.0 * half * half;
  const double wpi = std::sin(theta);
  double wr = 1.0 + wpr;
  double wi = wpi;
  // Each pass updates term i - 1 and its mirror together, since each result needs both old values.
  // For n = 8 only i = 2 runs, pairing elements 3, 4 with 7, 8; the middle term, 5 and 6, is its
  // own mirror and already correct.
  for (std::size_t i = 2; i <= n / 4; ++i) {
    const std::size_t i1 = 2 * i - 1;
    const std::size_t i2 = i1 + 1;
    const std::size_t i3 = n + 3 - i2;
    const std::size_t i4 = i3 + 1;
    const double h1r = c1 * (d(i1) + d(i3));
    const double h1i = c1 * (d(i2) - d(i4));
    const double h2r = -c2 * (d(i2) + d(i4));
    const double h2i = c2 * (d(i1) - d(i3));
    d(i1) = h1r + wr * h2r - wi * h2i;
    d(i2) = h1i + wr * h2i + wi * h2r;
    d(i3) = h1r - wr * h2r + wi * h2i;
    d(i4) = -h1i + wr * h2i + wi * h2r;
    const double oldWr = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + oldWr * wpi + wi;
  }
  // Both values are read before either is overwritten. Forward, {3, 1} becomes {4, 2}; the inverse
  // halves the sum and difference and gets {3, 1} back.
  const double a = data[0];
  const double b = data[1];
  if (forward) {
    data[0] = a + b;
    data[1] = a - b;
  } else {
    data[0] = c1 * (a + b);
    data[1] = c1 * (a - b);
    ComplexTransform(data, n / 2, -1);
  }
}

void MathHelpers::Swap(std::span<double> data, std::size_t source, std::size_t dest) {
  if (source >= data.size() || dest >= data.size()) {
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  std::swap(data[source], data[dest]);
}

}  // namespace VelmorPexton::Corvane::Data::Business
