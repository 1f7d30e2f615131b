/*
 * Checks how profile scans are cut into peaks and rebuilt as centroid scans. Small synthetic
 * signals go in through MakeScan or MakeSegmentedScan; Fragment gives the peaks of one segment,
 * while ToCentroid returns a scan in which the peaks of all segments are merged in mass order.
 * Expected masses are intensity-weighted means and expected intensities are plain sums, so they
 * can be worked out by hand from the tables. The table-driven tests name the running case with
 * SCOPED_TRACE, and sizes are asserted before results are indexed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "data/spectra/Scan.h"
#include "tests/data/spectra/ScanArithmeticFixtures.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Testing::IntensitiesOf;
using VelmorPexton::Testing::MakeScan;
using VelmorPexton::Testing::MakeSegmentedScan;
using VelmorPexton::Testing::PositionsOf;
using VelmorPexton::Testing::SegmentSpec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each position is computed from its index instead of by repeated addition, so rounding errors do
// not pile up over thousands of points. A negative step gives descending positions.
std::vector<double> Grid(double first, double step, std::size_t n) {
  std::vector<double> p(n);
  for (std::size_t i = 0; i < n; ++i) p[i] = first + step * static_cast<double>(i);
  return p;
}

TEST(ScanCentroidingTest, FragmentCutsSegmentsIntoPeaks) {
  struct Case {
    const char* name;
    std::vector<double> positions;
    std::vector<double> intensities;
    double tolerance;
    std::vector<double> masses;
    std::vector<double> peakIntensities;
  };
  // In the worked example the samples 10, 20, 10 sum to 40, and (100.1 * 10 + 100.2 * 20 + 100.3 *
  // 10) / 40 gives 100.2. In the gap case the lone 5 at 100.5 stands between NaN and infinity and
  // becomes a peak of its own. A single point or descending positions give no peak at all.
  const Case cases[] = {
      {"worked example", Grid(100.0, 0.1, 7), {0, 10, 20, 10, 0, 0, 0}, 0.5, {100.2}, {40}},
      {"single point", {100.0}, {50}, 0.5, {}, {}},
      {"all zero", Grid(100.0, 0.1, 50), std::vector<double>(50, 0.0), 0.5, {}, {}},
      {"NaN and infinity are gaps", Grid(100.0, 0.1, 9), {0, 10, 20, 10, kNaN, 5, kInf, 0, 0}, 0.5,
       {100.2, 100.5}, {40, 5}},
      {"repeated first position falls back to the next spacing", {100.0, 100.0, 100.1, 100.2, 100.3, 100.4},
       {0, 0, 10, 0, 0, 0}, 0.5, {100.1}, {10}},
      {"descending positions", Grid(100.0, -0.1, 8), {0, 5, 5, 5, 0, 0, 0, 0}, 0.5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scan = MakeScan(c.positions, c.intensities, 0, c.tolerance, ToleranceMode::Amu);
    const Scan::FragmentList peaks = scan->Fragment(0);
    // This has to stop the test on a mismatch, because the loop indexes the expected lists with
    // the number of peaks found.
    ASSERT_EQ(peaks.size(), c.masses.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_NEAR(peaks[i].Mass(), c.masses[i], 1e-9);
      // Exact comparison works here because sums of small whole numbers have no rounding error in
      // a double; the weighted masses above do need a margin.
      EXPECT_EQ(peaks[i].Intensity(), c.peakIntensities[i]);
    }
  }
  // The scan has one segment, so index 5 is past the end and must give an empty list, not an
  // error.
  EXPECT_TRUE(MakeScan({100.0}, {1.0}, 0)->Fragment(5).empty());
}

TEST(ScanCentroidingTest, FlatMonotonicAndOddTolerancesStayBounded) {
  // Every case must end after one walk of the segment and find at most one peak per point.
  struct Case {
    const char* name;
    std::vector<double> intensities;
    double tolerance;
  };
  // The ramp starts at 1, so no zero sample ever ends a run and only the tolerance or the shape
  // can split it.
  std::vector<double> rising(5000);
  for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = 1.0 + static_cast<double>(i);
  const Case cases[] = {
      {"flat", std::vector<double>(5000, 7.0), 0.5},
      {"monotonic", rising, 0.5},
      {"zero tolerance", std::vector<double>(5000, 7.0), 0.0},
      {"negative tolerance", rising, -3.0},
      {"huge tolerance", rising, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scan = MakeScan(Grid(100.0, 0.01, c.intensities.size()), c.intensities, 0, c.tolerance, ToleranceMode::Amu);
    const Scan::FragmentList peaks = scan->Fragment(0);
    EXPECT_LE(peaks.size(), c.intensities.size());
    double total = 0.0;
    for (const auto& peak : peaks) total += peak.Intensity();
    // Without this lower bound the case would also pass if no peak were found. Exact peak counts
    // are left open on purpose of the bound above: one peak per point is the limit.
    EXPECT_GT(total, 0.0);
  }
}

TEST(ScanCentroidingTest, ToCentroidRewritesThePacketType) {
  struct Case {
    std::int32_t packetType;
    std::int32_t expectedType;
    bool expectedCentroid;
  };
  // Types 0, 7 and 14 become 1, while 8 and 10 become 12, which does not count as centroid. The
  // upper 16 bits do not survive in the two shifted cases: with 2 there, a low half of 2 gives 2
  // and a low half of 0 gives 1. Type 21 stays as it is.
  const Case cases[] = {
      {0, 1, true}, {7, 1, true}, {14, 1, true}, {8, 12, false}, {10, 12, false},
      {(2 << 16) | 2, 2, true}, {21, 21, false}, {(2 << 16) | 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packetType);
    auto scan = MakeScan(Grid(100.0, 0.1, 7), {0, 10, 20, 10, 0, 0, 0}, c.packetType, 0.5, ToleranceMode::Amu);
    auto centroided = Scan::ToCentroid(scan);
    // The result must be a separate object; otherwise the last check of the loop would read the
    // rewritten statistics instead of those of the source scan.
    ASSERT_NE(centroided, scan);
    EXPECT_EQ(centroided->ScanStatistics()->PacketType(), c.expectedType);
    EXPECT_EQ(centroided->ScanStatistics()->IsCentroidScan(), c.expectedCentroid);
    EXPECT_EQ(scan->ScanStatistics()->PacketType(), c.packetType);
  }
  // A scan that is already centroided comes back as the same pointer, and so does one without
  // statistics, since there is no packet type to go by.
  auto centroids = MakeScan({100.0, 200.0}, {1, 2}, 1);
  EXPECT_EQ(Scan::ToCentroid(centroids), centroids);
  auto noStats = MakeScan({100.0, 200.0}, {1, 2}, 0);
  noStats->SetScanStatistics(nullptr);
  EXPECT_EQ(Scan::ToCentroid(noStats), noStats);
}

TEST(ScanCentroidingTest, PeaksOfAllSegmentsMergeInMassOrder) {
  // Segments given out of order; the last peak of one and the first of the next lie within
  // the 0.5 tolerance and become one point flagged Merged.
  auto scan = MakeSegmentedScan({SegmentSpec{Grid(110.0, 0.1, 7), {0, 5, 10, 5, 0, 0, 0}, 110.0, 110.6},
                        SegmentSpec{Grid(100.0, 0.1, 7), {0, 10, 20, 10, 0, 0, 0}, 100.0, 100.6},
                        SegmentSpec{Grid(100.4, 0.1, 7), {0, 2, 4, 2, 0, 0, 0}, 100.4, 101.0}},
                       0, 0.5, ToleranceMode::Amu);
  auto centroided = Scan::ToCentroid(scan);
  const auto& data = *centroided->SegmentedScan();
  EXPECT_EQ(data.SegmentCount(), 1);
  ASSERT_EQ(PositionsOf(*centroided).size(), 2u);
  // The segment at 100.0 gives a peak of 40 at 100.2 and the one at 100.4 a peak of 8 at 100.6.
  // They lie 0.4 apart, so they merge to about 100.267 with intensity 48.
  EXPECT_NEAR(PositionsOf(*centroided)[0], (100.2 * 40 + 100.6 * 8) / 48, 1e-9);
  EXPECT_EQ(IntensitiesOf(*centroided), (std::vector<double>{48, 20}));
  EXPECT_TRUE(HasAnyFlag((*data.Flags())[0], PeakOptions::Merged));
  // The range spans the lowest start and the highest end of the source segments, not the outermost
  // peaks at about 100.267 and 110.2.
  EXPECT_EQ((*data.Ranges())[0], Range(100.0, 110.6));
  EXPECT_EQ(centroided->ScanStatistics()->BasePeakIntensity(), 48.0);
  // The peaks are stored as segmented data; the centroid stream is present but empty, so callers
  // can use it without a null check.
  EXPECT_TRUE(centroided->CentroidScan() && centroided->CentroidScan()->Length() == 0);

  // Even without input segments the result has one range, 0 to 0, and no positions.
  auto none = MakeSegmentedScan({}, 0);
  auto empty = Scan::ToCentroid(none);
  EXPECT_EQ(empty->SegmentedScan()->PositionCount(), 0);
  EXPECT_EQ((*empty->SegmentedScan()->Ranges())[0], Range(0.0, 0.0));
}

TEST(ScanCentroidingTest, PpmWindowOfTheMergeDependsOnWhatIsAlreadyMerged) {
  // Two fragments 0.004 apart near 1000, well inside 10 ppm of their mass (0.01).
  const SegmentSpec twoFragments{Grid(1000.0, 0.001, 11), {0, 10, 20, 10, 0, 10, 20, 10, 0, 0, 0}, 1000.0, 1000.01};
  // This peak is far outside any window around 1000. Its one effect is that the merged list is no
  // longer empty when the two fragments arrive.
  const SegmentSpec lowPeak{Grid(500.0, 0.001, 7), {0, 10, 20, 10, 0, 0, 0}, 500.0, 500.006};
  struct Case {
    const char* name;
    std::vector<SegmentSpec> segments;
    std::vector<double> masses;
    std::vector<double> intensities;
  };
  // In the first case the window is 10 ppm of 1, or 0.00001, far below the 0.004 between the
  // fragments. In the second it is 10 ppm of about 1000, or 0.01, so both join at their mean
  // 1000.004 with 40 + 40 = 80.
  const Case cases[] = {
      // Nothing merged yet: the window is 10 ppm of unit mass and the fragments stay apart.
      {"first segment", {twoFragments}, {1000.002, 1000.006}, {40, 40}},
      // The merged list (the peak at 500) is used up: the window is taken at the fragment.
      {"after a used-up merged list", {lowPeak, twoFragments}, {500.002, 1000.004}, {40, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto centroided = Scan::ToCentroid(MakeSegmentedScan(c.segments, 0, 10.0, ToleranceMode::Ppm));
    const auto masses = PositionsOf(*centroided);
    ASSERT_EQ(masses.size(), c.masses.size());
    for (std::size_t i = 0; i < masses.size(); ++i) EXPECT_NEAR(masses[i], c.masses[i], 1e-9);
    EXPECT_EQ(IntensitiesOf(*centroided), c.intensities);
  }
}

TEST(ScanCentroidingTest, GaussianPeaksCentroidNearTheirTrueMassAndArea) {
  // The fixed seed repeats the same peaks on each run, so a failing round can be reproduced.
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> centre(0.0, 1.0);
  std::uniform_real_distribution<double> height(200.0, 5000.0);
  const double step = 0.01;
  const double sigma = 0.1;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    struct Peak {
      double mass;
      double height;
    };
    std::vector<Peak> truth;
    // Neighbouring masses are at least 1.5 apart, which is 15 sigma, so the peaks do not overlap.
    // They are also created in ascending order, which lets truth[k] be compared with the k-th
    // centroid. The highest possible mass, 315.5, stays inside the grid, which ends at 316.99.
    for (int k = 0; k < 8; ++k) truth.push_back({301.0 + 2.0 * k + centre(rng) * 0.5, height(rng)});
    std::vector<double> positions = Grid(300.0, step, 1700);
    std::vector<double> intensities(positions.size(), 0.0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
      for (const Peak& p : truth) {
        const double z = (positions[i] - p.mass) / sigma;
        intensities[i] += p.height * std::exp(-0.5 * z * z);
      }
    }
    auto scan = MakeScan(positions, intensities, 0, 0.5, ToleranceMode::Amu);
    auto centroided = Scan::ToCentroid(scan);
    const auto masses = PositionsOf(*centroided);
    const auto areas = IntensitiesOf(*centroided);
    ASSERT_EQ(masses.size(), truth.size());
    for (std::size_t k = 0; k < truth.size(); ++k) {
      // Sum of the samples of a Gaussian: height * sigma * sqrt(2 pi) / step, less the tails
      // below the run's cut-off of 1.
      const double area = truth[k].height * sigma * std::sqrt(2.0 * M_PI) / step;
      EXPECT_NEAR(masses[k], truth[k].mass, step / 2);
      // For a height of 200 the full area is about 5013, so sums from about 4913 to 5018 pass. The
      // wider margin below is for the cut tails, the narrow one above for sampling error.
      EXPECT_GT(areas[k], 0.98 * area);
      EXPECT_LT(areas[k], 1.001 * area);
    }
  }
}

}  // namespace
