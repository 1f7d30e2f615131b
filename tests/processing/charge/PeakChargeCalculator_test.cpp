/*
 * Checks how a charge and an isotope cluster are derived for one peak of a mass spectrum, both as
 * a whole and step by step. Some tests build a synthetic spectrum, fetch centroids by position and
 * compare the charge and the cluster's centroid indexes. Others call the steps directly: the
 * window around the peak, the 255-bin charge map, its weighting by a transform of the profile, its
 * evaluation, and the walk over the isotope windows. A result is a charge with indexes that start
 * with the peak; charge 0 without indexes means no answer.
 */
#include "processing/charge/PeakChargeCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/processing/charge/ChargeSynthetic.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Testing::IsotopeCluster;
using Testing::SyntheticPeak;
using Testing::SyntheticSpectrum;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Centroid indexes of the given isotopes (0 = the first isotope) of a cluster starting at
// `first` with `charge`.
std::vector<std::int32_t> IndexesOf(const SyntheticSpectrum& spectrum, double first, std::int32_t charge,
                                    const std::vector<int>& isotopes) {
  // With first 600 and charge 2, isotope 3 is looked up at 600 + 3 x 0.501 = 601.503. The order of
  // `isotopes` is kept, because the result is compared with the peak first. Taking Index from the
  // spectrum keeps the expectation right when an extra centroid shifts the numbering.
  std::vector<std::int32_t> indexes;
  for (const int i : isotopes) indexes.push_back(spectrum.At(first + i * 1.002 / charge).Index);
  return indexes;
}

ChargeResult ChargeOf(const SyntheticSpectrum& spectrum, double position) {
  return PeakChargeCalculator().CalculateChargeForPeak(spectrum.Profile, spectrum.Centroids, CentroidPositionComparer{},
                                                       spectrum.At(position));
}

struct ClusterCase {
  std::string name;
  double first;  // position of the first isotope
  std::int32_t charge;
  double spacing;  // of the profile
  double sigma;    // peak width
  std::vector<double> heights;
  int peak;                   // the isotope asked about
  std::vector<int> isotopes;  // expected cluster, peak first
  std::vector<int> charged;   // isotopes that already carry the charge
};

TEST(PeakChargeCalculatorTest, IsotopeClustersGetTheirChargeAndMembers) {
  // A weak centroid off the isotope spacing sits after the first isotope; the last isotope is
  // below 4 % of the one before and ends the cluster. At m/z 600 the transform interpolates
  // between its bins (a charge step above 0.2); at 2400 it averages several bins per charge bin.
  const std::vector<double> envelope = {100.0, 70.0, 45.0, 25.0, 12.0, 0.3};
  const std::vector<int> members = {0, 1, 2, 3, 4};
  // The window at 600 is 2.6 wide, so a spacing of 0.002 gives about 1300 profile points and
  // 0.0001 about 26000. In the case that starts at 599.499, isotope 1 of charge 2 lies at 599.499
  // + 0.501 = 600.0, which leaves one isotope to find below the peak.
  const std::vector<ClusterCase> cases = {
      {"600, charge 1", 600.0, 1, 0.002, 0.0042, envelope, 0, members, {}},
      {"600, charge 2", 600.0, 2, 0.002, 0.0042, envelope, 0, members, {}},
      {"600, charge 3", 600.0, 3, 0.002, 0.0042, envelope, 0, members, {}},
      {"600, charge 5", 600.0, 5, 0.002, 0.0042, envelope, 0, members, {}},
      {"2400, charge 1", 2400.0, 1, 0.006, 0.034, envelope, 0, members, {}},
      {"2400, charge 2", 2400.0, 2, 0.006, 0.034, envelope, 0, members, {}},
      {"2400, charge 3", 2400.0, 3, 0.006, 0.034, envelope, 0, members, {}},
      {"2400, charge 5", 2400.0, 5, 0.006, 0.034, envelope, 0, members, {}},
      {"a window longer than the largest transform", 600.0, 2, 0.0001, 0.0042, envelope, 0, members, {}},
      {"a peak inside its envelope collects below and above",
       599.499,
       2,
       0.002,
       0.0042,
       {60.0, 100.0, 70.0, 40.0, 15.0},
       1,
       {1, 0, 2, 3, 4},
       {}},
      {"an already charged isotope is left out", 600.0, 2, 0.002, 0.0042, envelope, 0, {0, 1, 3, 4}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto peaks = IsotopeCluster(c.first, c.charge, c.heights);
    for (const int i : c.charged) peaks[static_cast<std::size_t>(i)].Charge = c.charge;
    // For charge 2 at 600 this lands at 600 + 0.37 x 0.501 = 600.185, between isotopes 0 and 1 and
    // far from the window of either, so it must not join. It is appended last so that the loop
    // above can use isotope numbers as indexes into `peaks`.
    peaks.push_back({c.first + 0.37 * 1.002 / c.charge, 2.0, 0});
    const SyntheticSpectrum spectrum(peaks, c.first - 3.0, c.first + 8.0, c.spacing, c.sigma);
    const double peak = c.first + c.peak * 1.002 / c.charge;
    const ChargeResult result = ChargeOf(spectrum, peak);
    EXPECT_EQ(result.Charge, c.charge);
    EXPECT_EQ(result.Isotopes, IndexesOf(spectrum, c.first, c.charge, c.isotopes));
  }
}

TEST(PeakChargeCalculatorTest, TheWindowReachesLessFarBelowLightPeaks) {
  struct Case {
    double position;
    double low;
    double high;
  };
  // The upper reach is 2.1 at each position; the lower one is 0.5 at 600 and 1.2 at 1440 and 2400.
  // The change lies somewhere between 600 and 1440, and these cases do not fix where.
  for (const Case& c : std::vector<Case>{{600.0, 599.5, 602.1}, {1440.0, 1438.8, 1442.1}, {2400.0, 2398.8, 2402.1}}) {
    SCOPED_TRACE(c.position);
    const auto [low, high] = PeakChargeCalculator::ChargeWindow(c.position);
    EXPECT_NEAR(low, c.low, 1e-9);
    EXPECT_NEAR(high, c.high, 1e-9);
  }
}

TEST(PeakChargeCalculatorTest, StrongPeaksJustBelowTheWindowDoNotVote) {
  // A much stronger charge-3 series ends just below the window (599.5 at 600, 2398.8 at 2400);
  // a window reaching further down would see its pairs and lose the charge-1 cluster.
  struct Case {
    double first;
    double seriesEnd;
    double spacing;
    double sigma;
  };
  for (const Case& c : std::vector<Case>{{600.0, 599.45, 0.002, 0.0042}, {2400.0, 2398.5, 0.006, 0.034}}) {
    SCOPED_TRACE(c.first);
    auto peaks = IsotopeCluster(c.first, 1, {100.0, 70.0, 45.0, 25.0, 12.0});
    // Starting three charge-3 steps below `seriesEnd` puts the fourth peak on it: 598.448,
    // 598.782, 599.116 and 599.45 for the first case. The last is 0.05 below the window edge,
    // about twelve times sigma, so its flank adds practically nothing inside the window.
    for (const auto& distractor : IsotopeCluster(c.seriesEnd - 3 * 1.002 / 3, 3, {1000.0, 1000.0, 1000.0, 1000.0})) {
      peaks.push_back(distractor);
    }
    const SyntheticSpectrum spectrum(peaks, c.first - 3.0, c.first + 8.0, c.spacing, c.sigma);
    const ChargeResult result = ChargeOf(spectrum, c.first);
    EXPECT_EQ(result.Charge, 1);
    EXPECT_EQ(result.Isotopes, IndexesOf(spectrum, c.first, 1, {0, 1, 2, 3, 4}));
  }
}

TEST(PeakChargeCalculatorTest, TheSpacingOfTheProfileWindowLimitsTheCharge) {
  // Charge 1 needs profile points at most 0.501 apart. The window [599.5, 602.1] of a coarse
  // profile holds five points; their spacing is the distance of the first to the last over four
  // steps.
  struct Case {
    double spacing;
    std::int32_t expected;
  };
  // With the profile starting at 595, the five points run from 599.8 to 601.72 and from 599.68 to
  // 601.76. Over four steps that gives back 0.48 and 0.52, one on each side of 0.501. Dividing by
  // five points would give 0.416 for the second case and let it through.
  for (const Case& c : std::vector<Case>{{0.48, 1}, {0.52, 0}}) {
    SCOPED_TRACE(c.spacing);
    auto peaks = IsotopeCluster(600.0, 1, {100.0, 60.0});
    peaks.push_back({605.0, 1.0, 0});  // closes the centroid window
    const SyntheticSpectrum spectrum(peaks, 595.0, 610.0, c.spacing, 0.3);
    EXPECT_EQ(ChargeOf(spectrum, 600.0).Charge, c.expected);
  }
}

TEST(PeakChargeCalculatorTest, WithoutCentroidPairsTheTransformAloneDecides) {
  // No centroids: the all-ones pair map lets the profile's transform decide. Sharp charge-1
  // peaks have harmonics at charges 2, 3, ... nearly as strong as the fundamental, which makes
  // the answer ambiguous.
  struct Case {
    std::string name;
    std::int32_t charge;
    double sigma;
    std::int32_t expected;
  };
  // Sigma against the isotope spacing decides: 0.2 / 1.002 is about 0.2, 0.04 / 0.334 about 0.12,
  // and 0.04 / 1.002 about 0.04. Narrower peaks keep stronger harmonics, so the same sigma of 0.04
  // gives an answer at charge 3 and none at charge 1.
  const std::vector<Case> cases = {
      {"broad charge-1 peaks", 1, 0.2, 1},
      {"charge-3 peaks", 3, 0.04, 3},
      {"sharp charge-1 peaks", 1, 0.04, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SyntheticSpectrum spectrum(
        IsotopeCluster(600.0, c.charge, {100.0, 70.0, 45.0, 25.0, 12.0, 6.0, 3.0, 1.5, 1.0, 1.0, 1.0, 1.0}), 595.0,
        610.0, 0.002, c.sigma);
    // The profile points of [599.5, 602.1].
    const auto ps = static_cast<std::int32_t>(std::ceil((599.5 - 595.0) / 0.002 - 1e-9));
    const auto pe = static_cast<std::int32_t>(std::floor((602.1 - 595.0) / 0.002 + 1e-9)) + 1;
    const std::int32_t charge =
        PeakChargeCalculator().CalculateCharge(spectrum.Profile, {}, ps, pe, 0, 0, 0.002, 0.003);
    EXPECT_EQ(charge, c.expected);
  }
}

TEST(PeakChargeCalculatorTest, UnusableInputGivesNoChargeWithoutReadingOutOfBounds) {
  const SyntheticSpectrum spectrum(IsotopeCluster(600.0, 2, {100.0, 70.0, 45.0, 25.0}), 597.0, 608.0, 0.002, 0.0042);
  const CentroidStreamPoint& peak = spectrum.At(600.0);
  struct Case {
    std::string name;
    ProfileData profile;
    std::vector<CentroidStreamPoint> centroids;
    CentroidStreamPoint peak;
    double massAccuracy;
  };
  auto withPeak = [&](auto change) {
    CentroidStreamPoint changed = peak;
    change(changed);
    return changed;
  };
  auto withCentroids = [&](auto change) {
    auto changed = spectrum.Centroids;
    for (auto& point : changed) change(point);
    return changed;
  };
  ProfileData shortIntensities = spectrum.Profile;
  // The window starts at index (599.5 - 597) / 0.002 = 1250, so 100 intensities end long before it
  // while the masses still cover it. Code that went by the number of masses alone would read past
  // the end.
  shortIntensities.Intensities.resize(100);
  ProfileData belowTheWindow = spectrum.Profile;
  belowTheWindow.Masses.resize(500);
  belowTheWindow.Intensities.resize(500);
  ProfileData flat = spectrum.Profile;
  // The masses all fall inside the window, but the first and the last are equal, so the spacing
  // derived from them is 0 and must not be used as a divisor.
  for (auto& mass : flat.Masses) mass = 600.0;
  ProfileData infinite = spectrum.Profile;
  for (auto& intensity : infinite.Intensities) intensity = Inf;
  const std::vector<Case> cases = {
      {"a peak position that is not a number", spectrum.Profile, spectrum.Centroids,
       withPeak([](auto& p) { p.Position = NaN; }), 5.0},
      {"an infinite peak position", spectrum.Profile, spectrum.Centroids, withPeak([](auto& p) { p.Position = Inf; }),
       5.0},
      {"a peak index below the list", spectrum.Profile, spectrum.Centroids, withPeak([](auto& p) { p.Index = -1; }),
       5.0},
      {"a peak index beyond the list", spectrum.Profile, spectrum.Centroids, withPeak([](auto& p) { p.Index = 1000; }),
       5.0},
      {"no centroids", spectrum.Profile, {}, peak, 5.0},
      {"no profile", ProfileData(), spectrum.Centroids, peak, 5.0},
      {"a profile that ends below the window", belowTheWindow, spectrum.Centroids, peak, 5.0},
      {"intensities shorter than the masses", shortIntensities, spectrum.Centroids, peak, 5.0},
      {"a profile of one repeated mass", flat, spectrum.Centroids, peak, 5.0},
      {"infinite profile intensities", infinite, spectrum.Centroids, peak, 5.0},
      {"centroid positions that are not numbers", spectrum.Profile, withCentroids([](auto& p) { p.Position = NaN; }),
       peak, 5.0},
      {"centroid intensities that are not numbers", spectrum.Profile, withCentroids([](auto& p) { p.Intensity = NaN; }),
       peak, 5.0},
      {"a mass accuracy that is not a number", spectrum.Profile, spectrum.Centroids, peak, NaN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PeakChargeCalculator calculator;
    calculator.SetMassAccuracy(c.massAccuracy);
    const ChargeResult result =
        calculator.CalculateChargeForPeak(c.profile, c.centroids, CentroidPositionComparer{}, c.peak);
    EXPECT_EQ(result.Charge, 0);
    EXPECT_TRUE(result.Isotopes.empty());
  }
}

TEST(PeakChargeCalculatorTest, ASpacingOrToleranceThatIsNotUsableGivesChargeZero) {
  const SyntheticSpectrum spectrum(IsotopeCluster(600.0, 2, {100.0, 70.0, 45.0, 25.0, 12.0}), 597.0, 608.0, 0.002,
                                   0.0042);
  const PeakChargeCalculator calculator;
  const std::int32_t ps = 1250;  // 599.5
  const std::int32_t pe = 2550;  // 602.1
  const std::int32_t ce = static_cast<std::int32_t>(spectrum.Centroids.size()) - 1;
  // Shows that these arguments give charge 2 as they are, so a 0 below comes from the one value
  // that was changed.
  ASSERT_EQ(calculator.CalculateCharge(spectrum.Profile, spectrum.Centroids, ps, pe, 0, ce, 0.002, 0.003), 2);
  struct Case {
    double spacing;
    double tolerance;
  };
  // Each pair changes one value of the good pair 0.002 and 0.003. 1e300 is finite and positive, so
  // checking for that alone would let it through; it is far above the 0.501 that charge 1 allows.
  for (const Case& c : std::vector<Case>{
           {0.0, 0.003}, {-0.002, 0.003}, {NaN, 0.003}, {Inf, 0.003}, {1e300, 0.003}, {0.002, NaN}, {0.002, Inf}}) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << ", tolerance " << c.tolerance);
    EXPECT_EQ(calculator.CalculateCharge(spectrum.Profile, spectrum.Centroids, ps, pe, 0, ce, c.spacing, c.tolerance),
              0);
  }
  // Windows given beyond the profile and the list are read only where they overlap them.
  const std::int32_t clipped =
      calculator.CalculateCharge(spectrum.Profile, spectrum.Centroids, -100, 1000000, -5, 1000, 0.002, 0.003);
  EXPECT_GE(clipped, 0);
  EXPECT_LE(clipped, 51);
}

// Maps with a few non-zero bins.
std::vector<double> MapWith(const std::map<int, double>& bins) {
  // Five bins make up one charge, so bin b stands for charge b / 5 and bin 254 for 50.8. The bins
  // passed in must lie in 0 to 254, since the write below is not checked.
  std::vector<double> map(255, 0.0);
  for (const auto& [bin, value] : bins) map[static_cast<std::size_t>(bin)] = value;
  return map;
}

TEST(PeakChargeCalculatorTest, EvaluationNeedsAClearMaximumNearAnIntegerCharge) {
  struct Case {
    std::string name;
    std::map<int, double> bins;
    std::int32_t expected;
  };
  // The largest bin gives the charge: bin 11 is 2.2 and rounds to 2, while bin 12 is 2.4 and too
  // far off. A second peak of the map must then stay below a share of the largest, 0.5 at charge 2
  // and 0.4 above 4.5, so 0.45 passes at bin 10 and fails at bin 25. In the shallow valley the
  // values fall to 0.7 at bin 13, and the rise to 0.75 at bin 14 counts as such a peak.
  const std::vector<Case> cases = {
      {"an empty map", {}, 0},
      {"charge 1", {{5, 1.0}}, 1},
      {"charge 2", {{10, 1.0}}, 2},
      {"charge 2.2 rounds to 2", {{11, 1.0}}, 2},
      {"charge 2.8 rounds to 3", {{14, 1.0}}, 3},
      {"charge 2.4 is too far from an integer", {{12, 1.0}}, 0},
      {"charge 2.6 is too far from an integer", {{13, 1.0}}, 0},
      {"the largest bin at charge 0", {{0, 1.0}, {10, 0.4}}, 0},
      {"charge 0.4 rounds to 0", {{2, 1.0}}, 0},
      {"charge 50 near the end of the map", {{250, 1.0}}, 50},
      {"the last bin: no room for a competitor above", {{254, 1.0}, {200, 0.1}}, 51},
      {"the last bin with room above for a competitor", {{251, 1.0}, {254, 0.6}}, 0},
      {"a competitor above at more than half", {{10, 1.0}, {20, 0.6}}, 0},
      {"a competitor above at less than half", {{10, 1.0}, {20, 0.4}}, 2},
      {"a competitor below at more than half", {{20, 1.0}, {10, 0.6}}, 0},
      {"a competitor below at less than half", {{20, 1.0}, {10, 0.4}}, 4},
      {"above charge 4.5 a competitor must stay below 40 %", {{25, 1.0}, {50, 0.45}}, 0},
      {"at charge 2 a competitor of 45 % is allowed", {{10, 1.0}, {20, 0.45}}, 2},
      {"a competitor behind a shallow valley above",
       {{10, 1.0}, {11, 0.9}, {12, 0.8}, {13, 0.7}, {14, 0.75}, {15, 0.6}},
       0},
      {"a flat stretch ends the walk down to the valley", {{10, 1.0}, {13, 0.6}, {14, 0.6}, {15, 0.1}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty `bins` would give 255 zeros, so the vector without entries is picked by the case name.
    // Renaming the case would turn it into a second test of the map of zeros.
    const auto map = c.name == "an empty map" ? std::vector<double>() : MapWith(c.bins);
    EXPECT_EQ(PeakChargeCalculator::EvaluateChargeMap(map), c.expected);
  }
  EXPECT_EQ(PeakChargeCalculator::EvaluateChargeMap(MapWith({})), 0) << "a map of zeros";
}

TEST(PeakChargeCalculatorTest, TheTransformWeightingKeepsOnlyChargesFromOneUp) {
  const SyntheticSpectrum spectrum(IsotopeCluster(600.0, 3, {100.0, 70.0, 45.0, 25.0, 12.0}), 597.0, 608.0, 0.002,
                                   0.0042);
  // Starting from ones, the map holds the bare weights afterwards, which is why each value can be
  // checked against 0 to 1.
  std::vector<double> map(255, 1.0);
  PeakChargeCalculator::WeightChargeMapByTransform(map, spectrum.Profile, 1250, 2550, 0.002);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(map[static_cast<std::size_t>(k)], 0.0) << "bin " << k;
  for (const double value : map) {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }
  EXPECT_GT(map[15], 0.5) << "the charge-3 bin of a charge-3 cluster";

  std::vector<double> absent;
  PeakChargeCalculator::WeightChargeMapByTransform(absent, spectrum.Profile, 1250, 2550, 0.002);
  EXPECT_TRUE(absent.empty());

  // A coarse profile: a charge bin near the top of the transform interpolates towards a bin
  // that does not exist, and keeps the value of the last one instead.
  ProfileData coarse(16);
  for (std::size_t i = 0; i < 16; ++i) {
    coarse.Masses[i] = 600.0 + 0.1 * static_cast<double>(i);
    // Seven waves over 16 points put the signal into transform bin 7, the last below half of 16.
    // Over 1.6 units that is 4.375 waves per unit, or charge 4.38 at a spacing of 1.002, close to
    // map bin 22. The added 1.0 keeps the intensities from going below zero.
    coarse.Intensities[i] = 1.0 + std::cos(2.0 * 3.141592653589793 * 7.0 * static_cast<double>(i) / 16.0);
  }
  std::vector<double> top(255, 1.0);
  PeakChargeCalculator::WeightChargeMapByTransform(top, coarse, 0, 16, 0.1);
  EXPECT_GT(top[21], 0.0);
  EXPECT_EQ(top[22], top[21]);
  EXPECT_EQ(top[23], top[21]);
  EXPECT_EQ(top[24], 0.0) << "beyond the transform";

  std::vector<double> silent(255, 1.0);
  // Without signal the largest transform value is 0, and scaling by it would give NaN. NaN equals
  // nothing, so the comparison with zeros would catch that.
  PeakChargeCalculator::WeightChargeMapByTransform(silent, ProfileData(4000), 0, 4000, 0.002);
  EXPECT_EQ(silent, std::vector<double>(255, 0.0)) << "a profile without signal";
}

// Input and result of the cluster walk alone, with the charge given instead of calculated. `peak`
// and `expected` are positions in the centroid list, which differ from isotope numbers once an
// isotope is absent.
struct IsotopeCase {
  std::string name;
  std::vector<SyntheticPeak> peaks;
  std::int32_t peak;
  std::int32_t charge;
  std::vector<std::int32_t> expected;  // empty: the empty result
};

TEST(PeakChargeCalculatorTest, IsotopeClustersFollowTheEnvelopeWindowByWindow) {
  auto cluster = [](std::int32_t charge, const std::vector<double>& heights, double step = 1.002) {
    std::vector<SyntheticPeak> peaks;
    for (std::size_t i = 0; i < heights.size(); ++i) {
      // A height of 0 leaves the isotope out instead of adding a centroid without intensity, so
      // later ones move up: {100, 60, 0, 30} makes three centroids, and index 2 is isotope 3.
      if (heights[i] > 0.0) peaks.push_back({600.0 + static_cast<double>(i) * step / charge, heights[i], 0});
    }
    return peaks;
  };
  auto charged = [](std::vector<SyntheticPeak> peaks, std::size_t which) {
    peaks[which].Charge = 2;
    return peaks;
  };
  std::vector<double> longEnvelope;
  // Each height is 97 % of the one before, so neither the 4 % limit nor a rise ends the walk, only
  // the limit on its length. The peak and 24 isotopes above it are collected; the last five of the
  // 30 stay out.
  for (int i = 0; i < 30; ++i) longEnvelope.push_back(100.0 * std::pow(0.97, i));
  std::vector<std::int32_t> first25;
  for (std::int32_t i = 0; i < 25; ++i) first25.push_back(i);

  // In {100, 60, 30, 80, 40} the heights 60 and 30 fall and join, 80 rises above 30 and ends the
  // walk, and 40 is not reached. The 4 % limit looks at the member before: 0.3 is 3 % of 10. At
  // charge 2 the peak's own window reaches 0.003 to each side, so 600.002 lies in it; it joins at
  // height 40 and spoils the cluster at 140.
  const std::vector<IsotopeCase> cases = {
      {"a falling envelope up to a tail below 4 %", cluster(2, {100, 60, 30, 10, 0.3}), 0, 2, {0, 1, 2, 3}},
      {"a peak inside its envelope", cluster(2, {60, 100, 70, 40}), 1, 2, {1, 0, 2, 3}},
      {"a rising envelope ends the walk", cluster(1, {100, 60, 30, 80, 40}), 0, 1, {0, 1, 2}},
      {"a rising window left open at the end of the list", cluster(1, {100, 60, 120}), 0, 1, {0, 1}},
      {"charge 1 keeps two members", cluster(1, {100, 50}), 0, 1, {0, 1}},
      {"charge 2 keeps two members", cluster(2, {100, 50}), 0, 2, {0, 1}},
      {"charge 3 needs three members", cluster(3, {100, 50}), 0, 3, {}},
      {"charge 5 needs three members", cluster(5, {100, 50}), 0, 5, {}},
      {"three members at the end of the list keep charge 3", cluster(3, {100, 50, 20}), 0, 3, {0, 1, 2}},
      {"an already charged isotope is skipped", charged(cluster(2, {100, 70, 45, 25}), 2), 0, 2, {0, 1, 3}},
      {"one empty window is bridged", cluster(1, {100, 60, 0, 30}), 0, 1, {0, 1, 2}},
      {"two empty windows end the walk", cluster(1, {100, 60, 0, 0, 30}), 0, 1, {0, 1}},
      {"a centroid off the spacing is ignored", {{600.0, 100}, {600.5, 50}, {601.002, 60}}, 0, 1, {0, 2}},
      {"a neighbour within 0.006 / z joins", {{600.0, 100}, {600.002, 40}, {600.501, 70}}, 0, 2, {0, 1, 2}},
      {"a stronger neighbour within 0.006 / z ends the walk", {{600.0, 100}, {600.002, 140}, {600.501, 70}}, 0, 2, {}},
      {"the cluster reaches 25 isotope steps", cluster(1, longEnvelope, 1.0025), 0, 1, first25},
      {"charge 0", cluster(2, {100, 60, 30}), 0, 0, {}},
      {"a single centroid", cluster(2, {100}), 0, 2, {}},
      {"a peak index beyond the list", cluster(2, {100, 60, 30}), 3, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CentroidStreamPoint> centroids = Testing::Centroids(c.peaks);
    const ChargeResult result = PeakChargeCalculator::FindIsotopeCluster(centroids, c.peak, c.charge, 0.003);
    EXPECT_EQ(result.Isotopes, c.expected);
    EXPECT_EQ(result.Charge, c.expected.empty() ? 0 : c.charge);
  }
}

TEST(PeakChargeCalculatorTest, AWindowEdgeNearerThePeakIsOpenTheFarEdgeClosed) {
  // A centroid exactly on an edge of window 0 or of window k; the edges are the peak position
  // plus or minus k isotope steps (0.996 / z near, 1.008 / z far), then the tolerance. The
  // positions are chosen where summing in another order would move the edge by one unit in the
  // last place.
  constexpr double Tolerance = 0.003;
  struct Case {
    std::string name;
    double peak;
    std::int32_t charge;
    double edge;
    bool joins;
  };
  // p + k x step + t, summed in that order; negative k and t give the edges below.
  auto edge = [](double p, int k, double step, double t) { return p + k * step + t; };
  const std::vector<Case> cases = {
      {"window 0, above", 600.0, 2, 600.0 + 0.006 / 2, true},
      {"window 0, below", 600.0, 2, 600.0 - 0.006 / 2, true},
      {"window 1, far edge above", 600.0, 2, edge(600.0, 1, 1.008 / 2, Tolerance), true},
      {"window 2, far edge above", 600.0, 2, edge(600.0, 2, 1.008 / 2, Tolerance), true},
      {"window 1, far edge below", 600.0, 2, edge(600.0, -1, 1.008 / 2, -Tolerance), true},
      {"window 1, near edge above", 1234.5, 2, edge(1234.5, 1, 0.996 / 2, -Tolerance), false},
      {"window 1, near edge below", 1234.5, 2, edge(1234.5, -1, 0.996 / 2, Tolerance), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool below = c.edge < c.peak;
    // The list has to rise in position, so an edge below the peak takes slot 0 and moves the peak
    // to slot 1. Index keeps its default in both, so the indexes in the result can only come from
    // the places in the list.
    std::vector<CentroidStreamPoint> centroids(2);
    centroids[below ? 1 : 0].Position = c.peak;
    centroids[below ? 1 : 0].Intensity = 100.0;
    centroids[below ? 0 : 1].Position = c.edge;
    centroids[below ? 0 : 1].Intensity = 50.0;
    const std::int32_t peak = below ? 1 : 0;
    const ChargeResult result = PeakChargeCalculator::FindIsotopeCluster(centroids, peak, c.charge, Tolerance);
    // Two members suffice at charge 2, so the pair appears when the edge belongs to the window; a
    // peak left alone gives the empty result.
    const std::vector<std::int32_t> expected =
        c.joins ? std::vector<std::int32_t>{peak, 1 - peak} : std::vector<std::int32_t>{};
    EXPECT_EQ(result.Isotopes, expected);
  }
}

TEST(PeakChargeCalculatorTest, HelpersGiveTheirDocumentedResults) {
  struct MaxCase {
    std::vector<double> values;
    double max;
    std::int32_t index;
  };
  // On a tie the first index wins. A search that began at 0 instead of at the first value would
  // give 0 for {-2.0, -1.0}; a maximum of 0 with index -1 is the answer for an empty list.
  for (const MaxCase& c : std::vector<MaxCase>{{{}, 0.0, -1},
                                               {{1.0, 3.0, 2.0}, 3.0, 1},
                                               {{1.0, 3.0, 3.0}, 3.0, 1},
                                               {{-2.0, -1.0}, -1.0, 1},
                                               {{5.0}, 5.0, 0}}) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    EXPECT_EQ(PeakChargeCalculator::FastMax(c.values), c.max);
    EXPECT_EQ(PeakChargeCalculator::IndexOfMax(c.values), c.index);
  }

  struct BinCase {
    double charge;
    std::int32_t bin;
  };
  // The bin is charge x 5, rounded: 0.3 gives 1.5 and so 2, 0.29 gives 1.45 and so 1, and 50.5
  // gives 252.5 and so 253. NaN, infinity and 1e12 have to be sorted out before the conversion to
  // an integer, which C++ leaves undefined for them.
  for (const BinCase& c : std::vector<BinCase>{
           {1.0, 5}, {2.0, 10}, {0.3, 2}, {0.29, 1}, {50.5, 253}, {0.0, 0}, {NaN, -1}, {1e12, -1}, {Inf, -1}}) {
    SCOPED_TRACE(c.charge);
    EXPECT_EQ(PeakChargeCalculator::GetChargeMapIndexForCharge(c.charge), c.bin);
  }
}

TEST(PeakChargeCalculatorTest, TheIntensityThresholdLeavesAtMost200CentroidsAbove) {
  auto centroids = [](int strong, int weak) {
    std::vector<CentroidStreamPoint> points;
    for (int i = 0; i < strong + weak; ++i) {
      CentroidStreamPoint point;
      point.Position = 500.0 + i;
      point.Intensity = i < strong ? 100.0 : 1.0;
      point.Index = i;
      points.push_back(point);
    }
    return points;
  };
  struct Case {
    std::string name;
    std::vector<CentroidStreamPoint> centroids;
    double threshold;
  };
  // 150 strong and 60 weak centroids make 210; at 5 % of the largest intensity, 100, only the 150
  // lie above. With 201 equal ones, each step up to 95 still leaves 201 above, and at 100 none is
  // strictly above.
  const std::vector<Case> cases = {
      {"200 centroids need no threshold", centroids(150, 50), 0.0},
      {"more: the smallest 5 % step that leaves 200", centroids(150, 60), 5.0},
      {"201 equally strong: none may lie above", centroids(201, 0), 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto last = static_cast<std::int32_t>(c.centroids.size()) - 1;
    EXPECT_DOUBLE_EQ(PeakChargeCalculator::CalculateIntensityThreshold(c.centroids, 0, last), c.threshold);
  }
  const auto some = centroids(3, 4);
  EXPECT_EQ(PeakChargeCalculator::FindCount(some, 0, 6, 1.0), 3) << "strictly above";
  EXPECT_EQ(PeakChargeCalculator::FindCount(some, 0, 6, 0.5), 7);
  EXPECT_EQ(PeakChargeCalculator::FindCount(some, 2, 3, 0.5), 2) << "both ends included";
  EXPECT_EQ(PeakChargeCalculator::FindCount(some, -3, 100, 0.5), 7) << "clipped to the list";
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
