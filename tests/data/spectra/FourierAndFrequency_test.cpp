// The FFTs against a plain DFT computed here, and the mass/frequency calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/MassToFrequencyConverter.h"
#include "data/core/MathHelpers.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

// sum_k z_k exp(sign * 2 pi i k m / N), long double accumulation.
std::vector<std::complex<double>> Dft(const std::vector<std::complex<double>>& z, int sign) {
  const std::size_t n = z.size();
  std::vector<std::complex<double>> out(n);
  for (std::size_t m = 0; m < n; ++m) {
    long double re = 0;
    long double im = 0;
    for (std::size_t k = 0; k < n; ++k) {
      // The phase depends on k * m modulo N alone, so reducing the product first keeps the angle
      // below one turn, where cos and sin do not lose digits to a large argument. For N = 8, k = 3
      // and m = 5, 15 mod 8 = 7 gives 7/8 of a turn.
      const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * static_cast<long double>((k * m) % n) /
                                static_cast<long double>(n);
      re += z[k].real() * std::cos(angle) - z[k].imag() * std::sin(angle);
      im += z[k].real() * std::sin(angle) + z[k].imag() * std::cos(angle);
    }
    out[m] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return out;
}

// The margin is relative to scale, the size of the largest value in the set, because rounding
// errors in a bin near zero follow the large terms that cancelled there, not the bin itself.
void ExpectClose(double actual, double expected, double scale, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-9 * scale) << what;
}

TEST(MathHelpersTest, ComplexFftMatchesDftBothSigns) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  for (int count : {1, 2, 4, 8, 64, 256}) {
    for (int sign : {1, -1}) {
      std::vector<std::complex<double>> z(static_cast<std::size_t>(count));
      std::vector<double> data;
      for (auto& c : z) {
        // The transform works in place on interleaved pairs: the real part of bin m sits at 2m and
        // its imaginary part at 2m + 1.
        c = {value(rng), value(rng)};
        data.push_back(c.real());
        data.push_back(c.imag());
      }
      const auto expected = Dft(z, sign);
      double scale = 0;
      for (const auto& c : expected) scale = std::max(scale, std::abs(c));
      MathHelpers::CalculateFFT(data, count, sign);
      for (std::size_t m = 0; m < z.size(); ++m) {
        ExpectClose(data[2 * m], expected[m].real(), scale, "re n=" + std::to_string(count));
        ExpectClose(data[2 * m + 1], expected[m].imag(), scale, "im n=" + std::to_string(count));
      }
    }
  }
}

TEST(MathHelpersTest, RealFftLayoutMatchesDft) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> value(-50.0, 50.0);
  for (int count : {2, 4, 8, 16, 128, 1024}) {
    std::vector<double> data(static_cast<std::size_t>(count));
    std::vector<std::complex<double>> z;
    for (double& x : data) {
      x = value(rng);
      z.emplace_back(x, 0.0);
    }
    const std::vector<double> original = data;
    const auto expected = Dft(z, 1);
    double scale = 0;
    for (const auto& c : expected) scale = std::max(scale, std::abs(c));
    MathHelpers::CalculateRealFFT(data, count, 1);
    const std::string n = " n=" + std::to_string(count);
    // Bins 0 and N/2 of a real signal have no imaginary part, so the packed layout puts the N/2
    // value in slot 1. For 8 samples, slots 0 and 1 hold bins 0 and 4, and slots 2 to 7 hold the
    // pairs of bins 1 to 3.
    ExpectClose(data[0], expected[0].real(), scale, "dc" + n);
    ExpectClose(data[1], expected[static_cast<std::size_t>(count / 2)].real(), scale, "nyquist" + n);
    for (std::size_t m = 1; m < static_cast<std::size_t>(count / 2); ++m) {
      ExpectClose(data[2 * m], expected[m].real(), scale, "re" + n);
      ExpectClose(data[2 * m + 1], expected[m].imag(), scale, "im" + n);
    }
    MathHelpers::CalculateRealFFT(data, count, -1);
    for (std::size_t k = 0; k < data.size(); ++k) {
      // The way back is not normalised: each sample returns multiplied by count / 2, so with 8
      // samples a 3.0 comes back as 12.0. Samples lie within 50 of zero, hence the scale of 50 *
      // count.
      ExpectClose(data[k], original[k] * count / 2.0, 50.0 * count, "round trip" + n);
    }
  }
}

TEST(MathHelpersTest, RealFftOfConstant) {
  std::vector<double> data(8, 1.0);
  MathHelpers::CalculateRealFFT(data, 8, 1);
  EXPECT_NEAR(data[0], 8.0, 1e-12);
  for (std::size_t k = 1; k < data.size(); ++k) EXPECT_NEAR(data[k], 0.0, 1e-12) << k;
}

TEST(MathHelpersTest, RejectsCountsThatWouldReadOutOfBounds) {
  std::vector<double> data(16);
  // The buffer holds 16 doubles. A complex count of 8 fills it exactly and 16 would need 32, while
  // the real transform takes one double per sample, so 32 is too many there. 3, 12 and 6 are not
  // powers of two. A count of 0 is refused for real data but accepted for complex data.
  struct Case {
    int count;
    bool real;
  } bad[] = {{3, false}, {-4, false}, {12, false}, {16, false}, {1, true}, {0, true}, {6, true}, {32, true}};
  for (const Case& c : bad) {
    if (c.real) {
      EXPECT_THROW(MathHelpers::CalculateRealFFT(data, c.count, 1), ArgumentException) << c.count;
    } else {
      EXPECT_THROW(MathHelpers::CalculateFFT(data, c.count, 1), ArgumentException) << c.count;
    }
  }
  EXPECT_NO_THROW(MathHelpers::CalculateFFT(data, 0, 1));
  EXPECT_NO_THROW(MathHelpers::CalculateFFT(data, 8, 1));
  std::vector<double> pair{1.0, 2.0};
  MathHelpers::Swap(pair, 0, 1);
  EXPECT_EQ(pair, (std::vector<double>{2.0, 1.0}));
  EXPECT_THROW(MathHelpers::Swap(pair, 0, 2), IndexOutOfRangeException);
}

TEST(MassToFrequencyConverterTest, ConversionsInvertEachOther) {
  struct Case {
    double c1, c2, c3;
  } cases[] = {{0.0, 1.2e14, 3.0e20}, {0.0, 1.2e14, 0.0}, {-2.5e7, 1.1e14, 0.0}, {4.0e7, 0.0, 0.0}};
  for (const Case& c : cases) {
    MassToFrequencyConverter converter;
    converter.SetCoefficient1(c.c1);
    converter.SetCoefficient2(c.c2);
    converter.SetCoefficient3(c.c3);
    converter.SetDeltaFrequency(2.0);
    for (double mass : {150.0, 524.265, 1999.9}) {
      const double f = converter.ConvertMassToFrequency(mass);
      // Choose the base frequency so that sample 100 is exactly f.
      converter.SetBaseFrequency(f + 100.0 * converter.DeltaFrequency());
      // The argument is a sample number, not a frequency. Frequency falls as the sample number
      // rises: sample 100 stands at base - 100 * 2.0, which the base chosen above makes equal to
      // f.
      EXPECT_NEAR(converter.ConvertFrequenceToMass(100.0), mass, 1e-9 * mass) << c.c1 << " " << c.c2 << " " << c.c3;
    }
  }
  MassToFrequencyConverter onlyC1;
  onlyC1.SetCoefficient1(4.0e7);
  // With the first coefficient alone, frequency is coefficient / mass: 4.0e7 / 400 = 100000.
  EXPECT_DOUBLE_EQ(onlyC1.ConvertMassToFrequency(400.0), 4.0e7 / 400.0);
  MassToFrequencyConverter fresh;
  EXPECT_EQ(fresh.BaseFrequency(), 0.0);
  EXPECT_FALSE(fresh.SegmentRange());
}

}  // namespace
