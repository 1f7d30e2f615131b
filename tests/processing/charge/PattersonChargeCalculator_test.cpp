#include "processing/charge/PattersonChargeCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/processing/charge/ChargeSynthetic.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Testing::Centroids;
using Testing::SyntheticPeak;

constexpr double FineSpacing = 0.001;  // allows every charge up to the map's limit
constexpr double Tolerance = 0.003;

// The map of every centroid but the last, which closes the window as the end index does.
std::vector<double> MapOf(const std::vector<SyntheticPeak>& peaks, double spacing = FineSpacing,
                          double tolerance = Tolerance) {
  const auto points = Centroids(peaks);
  return PattersonChargeCalculator().CalculatePattersonCharge(points, 0, static_cast<std::int32_t>(points.size()) - 1,
                                                              spacing, tolerance);
}

TEST(PattersonChargeCalculatorTest, FewerThanTwoCentroidsGiveTheAllOnesMap) {
  const auto three = Centroids({{600.0, 100.0}, {600.501, 80.0}, {601.002, 60.0}});
  struct Case {
    std::string name;
    std::vector<CentroidStreamPoint> centroids;
    std::int32_t first;
    std::int32_t end;
  };
  const std::vector<Case> cases = {
      {"no centroids", {}, 0, -1},
      {"one centroid", Centroids({{600.0, 100.0}}), 0, 0},
      {"a window of one pair member", three, 0, 1},
      {"a window at the end", three, 1, 2},
      {"an end before the start", three, 2, 0},
  };
  const PattersonChargeCalculator calculator;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto map = calculator.CalculatePattersonCharge(c.centroids, c.first, c.end, FineSpacing, Tolerance);
    EXPECT_EQ(map, std::vector<double>(PattersonChargeCalculator::ChargeMapLength, 1.0));
  }
}

TEST(PattersonChargeCalculatorTest, OnePairVotesForItsChargeSpreadOverTheNeighbouringBins) {
  // A spacing of 1.002 / 2: charge 2, bin 10.
  const auto map = MapOf({{600.0, 100.0}, {600.501, 40.0}, {605.0, 10.0}});
  ASSERT_EQ(map.size(), 255u);
  std::vector<double> expected(255, 0.0);
  expected[9] = 0.3;
  expected[10] = 0.4;
  expected[11] = 0.3;
  for (std::size_t k = 0; k < map.size(); ++k) EXPECT_NEAR(map[k], expected[k], 1e-12) << "bin " << k;
}

// Votes of the charge-1 bin (5) and the charge-2 bin (10), as shares of the map's largest bin.
struct PairCase {
  std::string name;
  std::vector<SyntheticPeak> peaks;
  double tolerance;
  double bin5;
  double bin10;
};

TEST(PattersonChargeCalculatorTest, WhichPairsVoteAndHowStrongly) {
  const std::vector<PairCase> cases = {
      // Each neighbour pair votes 20 x 100; the outer pair is divided by the peak halfway.
      {"a peak halfway weakens the wider pair",
       {{600.0, 100.0}, {600.501, 100.0}, {601.002, 100.0}, {605.0, 1.0}},
       Tolerance,
       0.4 * 100.0 / 4000.0,
       0.4},
      {"an already charged peak neither pairs nor weakens the wider pair",
       {{600.0, 100.0}, {600.501, 100.0, 2}, {601.002, 100.0}, {605.0, 1.0}},
       Tolerance,
       0.4,
       0.0},
      {"a weak peak halfway does not count as the middle isotope",
       {{600.0, 100.0}, {600.501, 4.0}, {601.002, 100.0}, {605.0, 1.0}},
       Tolerance,
       0.4,
       0.4 * 160.0 / 2000.0},
      {"a peak beyond three quarters of the pair ends the search for a middle isotope",
       {{600.0, 100.0}, {600.8, 10.0}, {601.002, 100.0}, {605.0, 1.0}},
       Tolerance,
       (200.0 * 0.3 + 2000.0 * 0.4) / 2000.0,
       0.0},
      {"a pair wider than 1.008 plus twice the tolerance does not vote",
       {{600.0, 100.0}, {601.02, 100.0}, {605.0, 1.0}},
       Tolerance,
       0.0,
       0.0},
      {"the same pair votes within a wider tolerance", {{600.0, 100.0}, {601.02, 100.0}, {605.0, 1.0}}, 0.01, 0.4, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto map = MapOf(c.peaks, FineSpacing, c.tolerance);
    ASSERT_EQ(map.size(), 255u);
    EXPECT_NEAR(map[5], c.bin5, 1e-12);
    EXPECT_NEAR(map[10], c.bin10, 1e-12);
  }
}

TEST(PattersonChargeCalculatorTest, TheProfileSpacingLimitsTheCharge) {
  // Charge 20: 1.002 / 20 apart. A spacing of 0.05 resolves charges up to 10.02 only.
  const std::vector<SyntheticPeak> pair = {{600.0, 100.0}, {600.0501, 100.0}, {605.0, 1.0}};
  const auto resolved = MapOf(pair, FineSpacing);
  EXPECT_NEAR(resolved[100], 0.4, 1e-12);
  const auto coarse = MapOf(pair, 0.05);
  EXPECT_EQ(coarse, std::vector<double>(255, 0.0));
}

TEST(PattersonChargeCalculatorTest, CrowdedWindowsPairOnlyTheirStrongCentroids) {
  // Weak centroids a charge-3 step apart would outvote the strong charge-2 pair; past 200
  // centroids, counting the one at the end index that closes the window, the threshold (5 % of
  // the strongest) keeps them out.
  struct Case {
    int weak;
    bool thresholded;
  };
  for (const Case& c : std::vector<Case>{{210, true}, {198, true}, {197, false}}) {
    SCOPED_TRACE(c.weak);
    const int weak = c.weak;
    std::vector<SyntheticPeak> peaks;
    for (int i = 0; i < weak; ++i) peaks.push_back({500.0 + i * 0.334, 1.0});
    peaks.push_back({600.0, 100.0});
    peaks.push_back({600.501, 100.0});
    peaks.push_back({605.0, 100.0});
    const auto map = MapOf(peaks);
    if (c.thresholded) {
      EXPECT_NEAR(map[10], 0.4, 1e-12);
      EXPECT_EQ(map[15], 0.0);
    } else {
      EXPECT_GT(map[15], map[10]);
    }
  }
}

TEST(PattersonChargeCalculatorTest, ACrowdOfEquallyStrongCentroidsVotesOnlyWithinTheBound) {
  // Equally strong centroids a charge-3 step apart: past 200 the threshold is their own
  // intensity, and as none lies above it, the crowd (which a damaged file can make as large as
  // it likes) casts no vote instead of pairing every member with every other.
  struct Case {
    int crowd;
    bool votes;
  };
  for (const Case& c : std::vector<Case>{{150, true}, {201, true}, {202, false}, {3000, false}}) {
    SCOPED_TRACE(c.crowd);
    std::vector<SyntheticPeak> peaks;
    for (int i = 0; i < c.crowd; ++i) peaks.push_back({500.0 + i * 0.334, 10.0});
    const auto map = MapOf(peaks);
    if (c.votes) {
      EXPECT_EQ(std::max_element(map.begin(), map.end()) - map.begin(), 15);
    } else {
      EXPECT_EQ(map, std::vector<double>(PattersonChargeCalculator::ChargeMapLength, 0.0));
    }
  }
}

TEST(PattersonChargeCalculatorTest, CentroidsOutOfPositionOrderVoteAsInOrder) {
  // Centroids in position order find each pair's middle isotope by a sliding maximum; any other
  // order walks the peaks between the pair. A centroid without a position pairs with nothing and
  // is no middle isotope, but puts the list out of order: the two searches must vote the same,
  // bit for bit, on crowds with repeated positions and intensities.
  struct Crowd {
    std::string name;
    double start;
    double unit;  // positions step by 0 .. maxSteps units; steps of 0 repeat a position
    int maxSteps;
    std::vector<double> heights;
  };
  const std::vector<Crowd> crowds = {
      {"a dense profile", 600.0, 0.0025, 400, {10, 20, 30, 40, 50, 60, 70, 80}},
      // Exact steps put middles on the window's edges; a middle weaker than 5 % of the stronger
      // partner does not count.
      {"middles on the window edges, some too weak", 600.0, 1.0 / 64, 70, {1, 10, 40, 1000}},
      // One isotope step is one unit in the last place: the window then reaches both partners'
      // positions, and only peaks listed between the two may be the middle.
      {"a window as wide as the pair", 4503599627370496.0, 1.0, 1, {10, 20, 30, 40, 50, 60, 70, 80}},
  };
  std::mt19937 random(20261227);
  const PattersonChargeCalculator calculator;
  for (const auto& crowd : crowds) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(crowd.name + ", round " + std::to_string(round));
      std::uniform_int_distribution<int> count(3, 150);
      std::uniform_int_distribution<int> step(0, crowd.maxSteps);
      std::uniform_int_distribution<std::size_t> height(0, crowd.heights.size() - 1);
      std::vector<SyntheticPeak> peaks;
      double position = crowd.start;
      for (int i = count(random); i > 0; --i) {
        position += step(random) * crowd.unit;
        peaks.push_back({position, crowd.heights[height(random)]});
      }
      const auto ordered = Centroids(peaks);
      auto unordered = ordered;
      unordered.insert(unordered.begin() + static_cast<std::ptrdiff_t>(unordered.size() / 2),
                       Centroids({{std::nan(""), 80.0}})[0]);
      const auto expected = calculator.CalculatePattersonCharge(
          unordered, 0, static_cast<std::int32_t>(unordered.size()) - 1, FineSpacing, Tolerance);
      const auto map = calculator.CalculatePattersonCharge(
          ordered, 0, static_cast<std::int32_t>(ordered.size()) - 1, FineSpacing, Tolerance);
      EXPECT_EQ(map, expected);
    }
  }
}

TEST(PattersonChargeCalculatorTest, HighChargesWithSubPeaksAtHalfAndQuarterChargeAreBoosted) {
  // Groups far apart vote alone: charge 20 (bin 100, 2000), charge 10 (bin 50, 800), charge 5
  // (bin 25) and optionally a strong charge 2 (bin 10, 4000).
  struct Case {
    std::string name;
    double quarterIntensity;
    bool strongLowCharge;
    double bin50OverBin100;
  };
  const std::vector<Case> cases = {
      {"half and quarter charge in range: boosted twice", 40.0, false, 800.0 / 50000.0},
      {"only half charge in range: boosted once", 5.0, false, 800.0 / 10000.0},
      {"largest bin below charge 10: no boost", 40.0, true, 800.0 / 2000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SyntheticPeak> peaks = {{600.0, 100.0},   {600.0501, 100.0},           {602.0, 40.0},
                                        {602.1002, 40.0}, {604.0, c.quarterIntensity}, {604.2004, c.quarterIntensity}};
    if (c.strongLowCharge) {
      peaks.push_back({606.0, 200.0});
      peaks.push_back({606.501, 200.0});
    }
    peaks.push_back({620.0, 1.0});
    const auto map = MapOf(peaks);
    ASSERT_GT(map[100], 0.0);
    EXPECT_NEAR(map[50] / map[100], c.bin50OverBin100, 1e-9);
  }
}

TEST(PattersonChargeCalculatorTest, WindowsOutsideTheListAreClipped) {
  const auto points = Centroids({{600.0, 100.0}, {600.501, 40.0}, {605.0, 10.0}});
  const PattersonChargeCalculator calculator;
  const auto inside = calculator.CalculatePattersonCharge(points, 0, 2, FineSpacing, Tolerance);
  const auto clipped = calculator.CalculatePattersonCharge(points, -5, 1000, FineSpacing, Tolerance);
  EXPECT_NEAR(inside[10], 0.4, 1e-12);
  EXPECT_NEAR(clipped[10], 0.4, 1e-12);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
