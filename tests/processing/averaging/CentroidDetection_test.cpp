#include "processing/averaging/CentroidDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

// Masses 100, 101, 102, ... (one mass unit per sample).
ProfileData Profile(std::vector<double> intensities) {
  ProfileData profile(intensities.size());
  for (std::size_t i = 0; i < intensities.size(); ++i) profile.Masses[i] = 100.0 + static_cast<double>(i);
  profile.Intensities = std::move(intensities);
  return profile;
}

TEST(CentroidDetectionTest, OnlyStrictInnerMaximaAreCentroids) {
  const struct {
    const char* name;
    std::vector<double> intensities;
    std::size_t expected;
  } cases[] = {
      {"too short", {0.0, 5.0}, 0},
      {"flat top", {0.0, 1.0, 5.0, 5.0, 1.0, 0.0}, 0},
      {"maxima at both ends", {9.0, 4.0, 1.0, 4.0, 9.0}, 0},
      {"all zero", {0.0, 0.0, 0.0, 0.0}, 0},
      {"two peaks", {0.0, 3.0, 0.0, 1.0, 7.0, 1.0, 0.0}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CentroidDetection::CentroidizeProfileSpectrum(Profile(c.intensities)).size(), c.expected) << c.name;
  }
  const auto two = CentroidDetection::CentroidizeProfileSpectrum(Profile({0.0, 3.0, 0.0, 1.0, 7.0, 1.0, 0.0}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_LT(two[0].Position, two[1].Position);
  EXPECT_EQ(two[0].Charge, 0);
}

TEST(CentroidDetectionTest, ResolutionFromBothHalfHeightCrossings) {
  // Symmetric: vertex on the sample, crossings 2/3 of a sample on each side.
  const auto peaks = CentroidDetection::CentroidizeProfileSpectrum(Profile({0.0, 1.0, 4.0, 1.0, 0.0}));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_DOUBLE_EQ(peaks[0].Position, 102.0);
  EXPECT_DOUBLE_EQ(peaks[0].Intensity, 4.0);
  EXPECT_NEAR(peaks[0].Resolution, 102.0 / (4.0 / 3.0), 1e-9);
}

TEST(CentroidDetectionTest, VertexOfTheParabolaAndItsWidthWithoutCrossings) {
  // d = 1, c = 4, e = 2: a = -2.5, offset 0.1 of a sample towards the higher neighbour.
  const auto skewed = CentroidDetection::CentroidizeProfileSpectrum(Profile({0.0, 1.0, 4.0, 2.0, 0.0}));
  ASSERT_EQ(skewed.size(), 1u);
  EXPECT_DOUBLE_EQ(skewed[0].Position, 102.1);
  EXPECT_DOUBLE_EQ(skewed[0].Intensity, 4.0 + 2.5 * 0.01);
  // No sample below half height within reach on either side: the parabola's full width.
  const auto plateau = CentroidDetection::CentroidizeProfileSpectrum(Profile({10, 10, 10, 12, 10, 10, 10}));
  ASSERT_EQ(plateau.size(), 1u);
  const double width = 2.0 * std::sqrt(12.0 / 4.0);
  EXPECT_DOUBLE_EQ(plateau[0].Resolution, 103.0 / width);
  // A crossing on one side only: that distance plus half the width.
  const auto oneSide = CentroidDetection::CentroidizeProfileSpectrum(Profile({10, 10, 10, 12, 4, 2, 0}));
  ASSERT_EQ(oneSide.size(), 1u);
  const double a = (10.0 + 4.0) * 0.5 - 12.0;
  const double x = (10.0 - 4.0) * 0.25 / a;
  const double height = 12.0 - a * x * x;
  const double right = (6.0 - 12.0) * 1.0 / (4.0 - 12.0);
  EXPECT_DOUBLE_EQ(oneSide[0].Resolution,
                   (x + 103.0) / (right + 0.5 * 2.0 * std::sqrt(height / (a * -2.0))));
}

TEST(CentroidDetectionTest, CrossingsFartherThanNineSamplesAreNotSought) {
  // A broad peak falling slowly: its half height lies 12 samples out on each side.
  std::vector<double> intensities;
  for (int i = -15; i <= 15; ++i) intensities.push_back(100.0 - 4.0 * std::abs(i) + (i == 0 ? 1.0 : 0.0));
  const auto peaks = CentroidDetection::CentroidizeProfileSpectrum(Profile(intensities));
  ASSERT_EQ(peaks.size(), 1u);
  const double a = (96.0 + 96.0) * 0.5 - 101.0;
  EXPECT_DOUBLE_EQ(peaks[0].Resolution, peaks[0].Position / (2.0 * std::sqrt(101.0 / (a * -2.0))));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
