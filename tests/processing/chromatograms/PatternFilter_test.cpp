/*
 * Checks how a mass pattern is normalised to its reference member, compiled into mass and
 * intensity windows, and searched for in scans to give one chromatogram value. Small builders
 * supply pattern members and single scans. One helper runs the whole path from settings to value,
 * while other tests call single stages directly to pin their limits. Those tests compile the
 * filter for a reference mass and intensity before they read its windows or search with it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/spectra/ScanAndIndex.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "data/spectra/SimpleScan.h"
#include "data/spectra/SimpleScanHeader.h"
#include "processing/chromatograms/PatternFilter.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// The mass tolerance is fixed at 5 ppm. The intensity tolerance is a fraction of the member's own
// expected intensity, not of the reference's.
MassPattern Member(double offset, double intensity, bool reference = false, double intensityTolerance = 0.3) {
  MassPattern m;
  m.MassOffset = offset;
  m.Intensity = intensity;
  m.IsReference = reference;
  m.MassTolerance = Tolerance(ToleranceMode::Ppm, 5.0);
  m.IntensityTolerance = intensityTolerance;
  return m;
}

ScanAndIndex ScanOf(std::vector<double> masses, std::vector<double> intensities) {
  SimpleScanWithHeader scan;
  scan.SetHeader(std::make_shared<SimpleScanHeader>(1.0, 1));
  scan.SetScan(std::make_shared<ScanWithSimpleDataLocal>(
      nullptr,
      std::make_shared<SimpleScan>(MakeSharedArray(std::move(masses)), MakeSharedArray(std::move(intensities)))));
  return ScanAndIndex(scan, 0);
}

// Makes a new provider for each call, so nothing compiled for one case can carry over into the
// next.
double ValueOf(std::vector<MassPattern> pattern, const ScanAndIndex& scan, double minimum = 0.0) {
  PatternValueProvider provider;
  provider.Settings = std::make_shared<IsotopePatternTraceSettings>();
  provider.Settings->MassPatternFilter = std::move(pattern);
  provider.Settings->MinimumIntensity = minimum;
  return provider.ValueForScan(scan);
}

TEST(PatternFilterTest, MembersAreNormalisedToTheReference) {
  struct Case {
    std::vector<MassPattern> members;
    std::vector<double> offsets, intensities;
    std::vector<bool> references;
  };
  // Without a mark the most intense member becomes the reference: offsets 2 and 3 with intensities
  // 100 and 50 turn into 0 and 1 with 1 and 0.5. A mark outranks intensity, so in the last row the
  // marked member of intensity 0 stays the reference beside one of 30.
  const std::vector<Case> cases = {
      {{Member(0, 100), Member(1.003, 50)}, {0, 1.003}, {1, 0.5}, {true, false}},
      {{Member(2, 100), Member(3, 50)}, {0, 1}, {1, 0.5}, {true, false}},
      {{Member(0, 40, true), Member(1, 80, true)}, {-1, 0}, {0.5, 1}, {false, true}},  // two marks: the more intense
      {{Member(5, 0, true), Member(6, 30)}, {0, 1}, {0, 30}, {true, false}},  // no ratios to a zero reference
  };
  for (const auto& c : cases) {
    const PatternFilter filter(c.members);
    EXPECT_EQ(filter.MassOffsetList(), c.offsets);
    EXPECT_EQ(filter.IntensityList(), c.intensities);
    EXPECT_EQ(filter.IsReferenceList(), c.references);
  }
}

TEST(PatternFilterTest, CompiledWindowsFollowTheTolerances) {
  PatternFilter filter({Member(0, 1, true), Member(1, 0.5), Member(2, 0.5, false, 1.5)});
  // At mass 1000, 5 ppm is 0.005 either way. The second member expects 500 and accepts 30 percent
  // around it, 350 to 650. The third has a tolerance of 1.5, which would put its lower limit at
  // 500 - 750 = -250, so the limit stops at 0.
  filter.CompileFilter(1000.0, 1000.0);
  EXPECT_NEAR(filter.MassRanges()[0].Low(), 999.995, 1e-9);
  EXPECT_NEAR(filter.MassRanges()[0].High(), 1000.005, 1e-9);
  EXPECT_DOUBLE_EQ(filter.IntensityRanges()[1].Low(), 350.0);
  EXPECT_DOUBLE_EQ(filter.IntensityRanges()[1].High(), 650.0);
  EXPECT_DOUBLE_EQ(filter.IntensityRanges()[2].Low(), 0.0);
  EXPECT_NEAR(filter.LowMass(), 999.995, 1e-9);
}

TEST(PatternFilterTest, ScanValuesCountWholePatternsOnce) {
  const auto pair = std::vector<MassPattern>{Member(0, 100), Member(1.0, 50)};
  struct Case {
    const char* name;
    std::vector<MassPattern> pattern;
    std::vector<double> masses, intensities;
    double minimum;
    double want;
  };
  // In the last row the peak at 500 starts a pattern worth 100 + 50 = 150, and the peak at 501
  // starts another worth 50 + 25 = 75. Both use 501, so the result is 150 and not 225. An
  // incomplete pattern gives 0, not the intensity of its reference peak alone.
  const std::vector<Case> cases = {
      {"empty pattern", {}, {500, 501}, {100, 50}, 0, 0},
      {"single marked member sums peaks at the minimum", {Member(0, 1, true)}, {100, 200, 300}, {5, 10, 20}, 10, 30},
      {"single unmarked member", {Member(0, 1)}, {100, 200}, {5, 10}, 0, 0},
      {"a pattern found once", pair, {500, 501}, {100, 50}, 0, 150},
      {"a member that finds no peak", pair, {500, 501}, {100, 5}, 0, 0},
      {"two patterns sharing a peak: the larger counts", pair, {500, 501, 502}, {100, 50, 25}, 0, 150},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ValueOf(c.pattern, ScanOf(c.masses, c.intensities), c.minimum), c.want) << c.name;
}

TEST(PatternFilterTest, NoiseNearTheReferenceRaisesTheIntensityLimit) {
  PatternFilter filter({Member(0, 100, true), Member(1.0, 50)});
  filter.CompileFilter(500.0, 100.0);  // the member accepts 35 to 65
  const std::vector<double> masses{500, 501}, intensities{100, 50};
  struct Case {
    const char* name;
    std::vector<float> noise;
    std::size_t entries;
  };
  // Noise of 10 leaves the lower limit at 35, so the peak of 50 is found. Noise of 60 lifts the
  // limit above that peak and only the reference entry remains. One noise value for two peaks
  // gives no match at all.
  const std::vector<Case> cases = {
      {"noise below the limit", {10, 10}, 2},
      {"noise above the member's peak", {60, 10}, 1},
      {"noise that does not fit the peaks", {10}, 0},
  };
  for (const auto& c : cases) {
    const auto match = PatternValueProvider::FindPatternInScan(filter, masses, intensities, &c.noise);
    EXPECT_EQ(match.Masses.size(), c.entries) << c.name;
  }
  // Without noise data the compiled limits apply unchanged.
  EXPECT_EQ(PatternValueProvider::FindPatternInScan(filter, masses, intensities, nullptr).Masses.size(), 2u);
}

TEST(PatternFilterTest, OverlapsKeepTheLargerAndOnTiesTheEarlier) {
  using Match = PatternValueProvider::Match;
  // Both matches sum to 15 and share mass 501, so position decides.
  std::vector<Match> tie{{{500, 501}, {10, 5}}, {{501, 502}, {10, 5}}};
  PatternValueProvider::RemoveOverlappingPatternsInScan(tie);
  ASSERT_EQ(tie.size(), 1u);
  EXPECT_EQ(tie[0].Masses.front(), 500);
  // The first two share 501 and sum to 2 and 15, so the first is dropped. The third shares no mass
  // and survives despite its small sum.
  std::vector<Match> larger{{{500, 501}, {1, 1}}, {{501, 502}, {10, 5}}, {{700, 701}, {1, 1}}};
  PatternValueProvider::RemoveOverlappingPatternsInScan(larger);
  ASSERT_EQ(larger.size(), 2u);
  EXPECT_EQ(larger[0].Masses.front(), 501);
  // Both searches return an index, not a value, and -1 means that nothing lies after the given
  // number.
  EXPECT_EQ(PatternValueProvider::Nearest({1.0, 3.0}, 2.0), 1);  // a tie goes to the higher value
  EXPECT_EQ(PatternValueProvider::FirstAfter({1.0, 3.0}, 4.0), -1);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
