/*
 * These tests pin down how slicing cuts a scan to a set of mass ranges. Centroid-type data lose
 * the points outside the ranges, while profile data keep their full length and have the outside
 * intensities set to zero. For profiles, a cut through a peak may be widened to the peak's foot,
 * depending on where the centroids lie and how far off the foot is. The helpers build peaks on an
 * eighth-unit grid, so cuts placed 0.01 off a grid point fall between two points, and exact
 * comparison of intensities is possible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/core/CommonData.h"
#include "base/Exceptions.h"
#include "data/spectra/RangeFactory.h"
#include "data/spectra/Scan.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using Ranges = std::vector<std::shared_ptr<Interfaces::IRangeAccess>>;

// Positions on an exact binary grid: 100 + i/8.
double P(std::size_t i) { return 100.0 + static_cast<double>(i) * 0.125; }

// Only the masses matter to these tests, so the intensity is a constant 1.0. An empty list yields
// a stream built from no peaks, which the case without centroids uses.
std::shared_ptr<CentroidStream> CentroidsAt(const std::vector<double>& masses) {
  std::vector<LabelPeak> peaks;
  for (double m : masses) {
    LabelPeak p;
    p.SetMass(m);
    p.SetIntensity(1.0);
    peaks.push_back(p);
  }
  auto stream = std::make_shared<CentroidStream>();
  stream->SetLabelPeaks(peaks);
  return stream;
}

// Point i gets mass P(i) and intensities[i], so an index in the input is the same index in an
// unshortened slice. The centroids are given separately and need not agree with the profile, which
// lets a test place or omit them freely.
std::shared_ptr<Scan> ProfileScan(const std::vector<double>& intensities, const std::vector<double>& centroids) {
  std::vector<double> positions;
  for (std::size_t i = 0; i < intensities.size(); ++i) positions.push_back(P(i));
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(
      SegmentedScan::FromMassesAndIntensities(MakeSharedArray(positions), MakeSharedArray(intensities)));
  auto stats = std::make_shared<ScanStatistics>();
  // Slices of scans with this packet type keep their positions and have intensities zeroed,
  // whereas the CentroidType scan further down loses the points outside.
  stats->SetPacketType(CommonData::FTProfileType);
  // The limits lie well outside the data, which start at 100 and span a few mass units, so they
  // cut nothing off.
  stats->SetLowMass(50.0);
  stats->SetHighMass(2000.0);
  scan->SetScanStatistics(stats);
  scan->SetCentroidScan(CentroidsAt(centroids));
  return scan;
}

// A triangular peak: zero outside (top - width, top + width), rising and falling linearly.
std::vector<double> Peak(std::size_t size, std::size_t top, std::size_t width) {
  std::vector<double> v(size, 0.0);
  for (std::size_t i = 0; i < size; ++i) {
    // The indexes are unsigned, so the smaller is subtracted from the larger; a plain i - top
    // would wrap round to a huge number left of the top.
    const auto d = static_cast<double>(i > top ? i - top : top - i);
    // With top 20 and width 6, index 20 gets 6, indexes 15 and 25 get 1, and the feet at 14 and 26
    // stay 0.
    if (d < static_cast<double>(width)) v[i] = static_cast<double>(width) - d;
  }
  return v;
}

// Ranges that share an end point merge, but a gap of one, as between 200 and 201, keeps them
// apart. A range inside another must not shorten it: 100-400 with 150-300 stays 100-400. Merging
// also chains: 100-110 and 105-120 grow to 100-120, which then takes in 119-130 and ends at 130,
// while 200-210 stands alone.
TEST(ScanSlicingTest, CompactMergesOverlappingAndTouchingRanges) {
  struct Case {
    std::vector<Range> in, out;
  } cases[] = {
      {{Range(100, 200), Range(150, 300)}, {Range(100, 300)}},
      {{Range(100, 200), Range(200, 300)}, {Range(100, 300)}},
      {{Range(100, 200), Range(201, 300)}, {Range(100, 200), Range(201, 300)}},
      {{Range(100, 400), Range(150, 300)}, {Range(100, 400)}},
      {{Range(100, 110), Range(105, 120), Range(119, 130), Range(200, 210)}, {Range(100, 130), Range(200, 210)}},
  };
  for (const Case& c : cases) {
    Ranges in;
    for (const Range& r : c.in) in.push_back(std::make_shared<Range>(r));
    EXPECT_EQ(Scan::Compact(in), c.out);
  }
  // The order depends on the low ends alone, so 2-9 and 2-3 count as equal although their high
  // ends differ.
  EXPECT_EQ(Scan::OrderByLowest(Range(1, 9), Range(2, 3)), -1);
  EXPECT_EQ(Scan::OrderByLowest(Range(2, 9), Range(2, 3)), 0);
  EXPECT_EQ(Scan::OrderByLowest(Range(3, 9), Range(2, 3)), 1);
}

TEST(ScanSlicingTest, ArgumentErrorsAndCallerOrderKept) {
  Scan scan;
  try {
    scan.Slice({});
    // Reached only when nothing was thrown; an exception of another type passes the catch below
    // and fails the test as well.
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "massRanges");
    EXPECT_STREQ(e.what(), "Must have at least 1 mass range");
  }
  try {
    // This is a list of one null pointer, not an empty list, so it passes the count check and must
    // be rejected for its content.
    scan.Slice(Ranges{nullptr});
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "massRanges");
  }
  // The ranges are given in descending order, so sorting the caller's vector in place would show
  // up in the comparison below.
  Ranges ranges{RangeFactory::Create(300, 400), RangeFactory::Create(100, 200)};
  // The copy holds the same pointers, so the comparison checks which range objects stand in which
  // place.
  auto copy = ranges;
  EXPECT_NO_THROW(scan.Slice(ranges));  // missing parts of the scan slice to empty parts
  EXPECT_EQ(ranges, copy);
}

TEST(ScanSlicingTest, CentroidDataKeepExactlyThePointsInside) {
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(
      MakeSharedArray<double>({450.0, 500.0, 550.0, 600.0, 650.0}), MakeSharedArray<double>({1, 2, 3, 4, 5})));
  (*scan->SegmentedScan()->Flags())[1] = PeakOptions::Reference;
  auto stats = std::make_shared<ScanStatistics>();
  stats->SetPacketType(CommonData::CentroidType);
  stats->SetLowMass(400.0);
  stats->SetHighMass(700.0);
  scan->SetScanStatistics(stats);
  // The stream has no centroid at 550 although the segmented data have a point there, so the two
  // parts have to be filtered independently.
  scan->SetCentroidScan(CentroidsAt({450.0, 500.0, 600.0, 650.0}));
  scan->CentroidScan()->SetScanNumber(12);
  scan->SetScanType("filter");
  scan->SetMassResolution(3.0);

  // Both limits coincide with data points, and both points are expected in the result: the ends
  // are inclusive.
  auto sliced = scan->Slice(Ranges{RangeFactory::Create(500.0, 600.0)});
  const auto& seg = *sliced->SegmentedScan();
  EXPECT_EQ(*seg.Positions(), (std::vector<double>{500.0, 550.0, 600.0}));
  EXPECT_EQ(*seg.Intensities(), (std::vector<double>{2, 3, 4}));
  // Flags move along with their points: the mark set at index 1 of the source, mass 500, is at
  // index 0 of the slice.
  EXPECT_EQ((*seg.Flags())[0], PeakOptions::Reference);
  EXPECT_EQ(seg.MassRanges(), std::vector<Range>{Range(500.0, 600.0)});
  EXPECT_TRUE(seg.TryValidate());
  EXPECT_EQ(*sliced->CentroidScan()->Masses(), (std::vector<double>{500.0, 600.0}));
  // The stream's own scan number, 12 in the source, is not carried over, unlike the scan type and
  // mass resolution checked next.
  EXPECT_EQ(sliced->CentroidScan()->ScanNumber(), 0);
  EXPECT_EQ(sliced->ScanType(), "filter");
  EXPECT_EQ(sliced->MassResolution(), 3.0);
  // Without the second argument the statistics keep the limits of the source, even though the data
  // now span 500 to 600.
  EXPECT_EQ(sliced->ScanStatistics()->LowMass(), 400.0);
  // This compares pointers: the slice owns separate statistics, so changing them leaves the source
  // alone.
  EXPECT_NE(sliced->ScanStatistics(), scan->ScanStatistics());

  // With the second argument true, the limits become the lowest low and highest high of the
  // ranges, here 480 and 640, whatever their order and despite the gap between them. The range
  // 620-640 contains no point but still sets the high limit.
  auto trimmed = scan->Slice(Ranges{RangeFactory::Create(620.0, 640.0), RangeFactory::Create(480.0, 520.0)}, true);
  EXPECT_EQ(trimmed->ScanStatistics()->LowMass(), 480.0);
  EXPECT_EQ(trimmed->ScanStatistics()->HighMass(), 640.0);
  EXPECT_EQ(*trimmed->SegmentedScan()->Positions(), std::vector<double>{500.0});

  auto nothing = scan->Slice(Ranges{RangeFactory::Create(800.0, 900.0)});
  EXPECT_EQ(nothing->SegmentedScan()->PositionCount(), 0);
  // The mass array is null here, not empty, so callers must test it before dereferencing.
  EXPECT_FALSE(nothing->CentroidScan()->Masses());
  EXPECT_EQ(nothing->SegmentedScan()->MassRanges(), std::vector<Range>{Range(0, 0)});
}

// One noise value for two masses makes the array lengths disagree. Both masses lie within 0 to 10,
// yet the slice comes back with length 0 and no mass array instead of a partial result.
TEST(ScanSlicingTest, InvalidCentroidStreamSlicesToEmpty) {
  auto stream = CentroidsAt({1.0, 2.0});
  stream->SetNoises(MakeSharedArray<double>({1.0}));
  auto sliced = stream->Slice({Range(0.0, 10.0)});
  EXPECT_EQ(sliced->Length(), 0);
  EXPECT_FALSE(sliced->Masses());
}

TEST(ScanSlicingTest, ProfileCutsThroughPeaksAreWidened) {
  // Peak top at index 20 (a centroid there), feet at 14 and 26.
  const auto intensities = Peak(40, 20, 6);
  struct Case {
    const char* name;
    double low, high;
    bool expand;
    std::vector<double> centroids;
    // Both indexes are inclusive: intensities from the first to the last must match the source,
    // and the rest must be zero.
    std::size_t firstNonZero, lastNonZero;
  } cases[] = {
      {"whole peak inside", P(10), P(30), true, {P(20)}, 15, 25},
      {"start in the left flank copies down to the foot", P(18) + 0.01, P(30), true, {P(20)}, 15, 25},
      {"end in the right flank copies down to the foot", P(10), P(22) + 0.01, true, {P(20)}, 15, 25},
      {"both ends inside the peak", P(19) + 0.01, P(21) + 0.01, true, {P(20)}, 15, 25},
      {"no extension when not asked", P(18) + 0.01, P(22) + 0.01, false, {P(20)}, 19, 22},
      {"no extension when the centroid lies outside", P(21) + 0.01, P(30), true, {P(20)}, 22, 25},
      {"no extension without centroids", P(18) + 0.01, P(30), true, {}, 19, 25},
  };
  for (const Case& c : cases) {
    auto scan = ProfileScan(intensities, c.centroids);
    // The middle argument leaves the mass limits of the statistics alone; the last one turns
    // widening on or off.
    auto sliced = scan->Slice(Ranges{RangeFactory::Create(c.low, c.high)}, false, c.expand);
    const auto& out = *sliced->SegmentedScan()->Intensities();
    // The loop below indexes both vectors with the same i, so a wrong size has to end the test
    // here.
    ASSERT_EQ(out.size(), intensities.size()) << c.name;
    EXPECT_EQ(sliced->SegmentedScan()->PositionCount(), 40) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const bool inside = i >= c.firstNonZero && i <= c.lastNonZero;
      EXPECT_EQ(out[i], inside ? intensities[i] : 0.0) << c.name << " at " << i;
    }
  }
}

TEST(ScanSlicingTest, ProfileExtensionReachesAtMostTenPoints) {
  // A left flank whose foot lies `distance` points below the cut.
  struct Case {
    // Counted from the first point inside the range, index 25. At 10 the foot is at 15 and points
    // 16 to 24 are restored; at 11 the foot is at 14 and nothing is.
    std::size_t distance;
    bool extended;
  } cases[] = {{9, true}, {10, true}, {11, false}, {14, false}};
  for (const Case& c : cases) {
    const std::size_t top = 30;
    const std::size_t first = 25;
    const std::size_t foot = first - c.distance;
    std::vector<double> intensities(50, 0.0);
    for (std::size_t i = foot + 1; i <= top; ++i) intensities[i] = static_cast<double>(i - foot);
    for (std::size_t i = top + 1; i < 40; ++i) intensities[i] = static_cast<double>(40 - i);
    auto scan = ProfileScan(intensities, {P(top)});
    // Index 25 is the first point inside. The upper end at 45 lies past the right foot at 40, so
    // only the left cut can matter. The last argument is left out, and the extended cases show
    // that widening is then on.
    auto sliced = scan->Slice(Ranges{RangeFactory::Create(P(first) - 0.01, P(45))});
    const auto& out = *sliced->SegmentedScan()->Intensities();
    // The points next to the cut and next to the foot are both checked, since a flank is restored
    // down to its foot or not at all.
    EXPECT_EQ(out[first - 1] != 0.0, c.extended) << c.distance;
    EXPECT_EQ(out[foot + 1] != 0.0, c.extended) << c.distance;
    EXPECT_EQ(out[first], intensities[first]);
  }
}

// The other ten-point limits: how far the peak's centroid may lie beyond a cut (above a range
// start, below a range end), and how far the right flank may run past a range end to its foot.
TEST(ScanSlicingTest, ProfileCutsReachTheCentroidAndTheRightFootWithinTenPoints) {
  struct StartCase {
    std::size_t centroidAbove;
    bool extended;
  } starts[] = {{0, true}, {9, true}, {10, true}, {11, false}};
  for (const StartCase& c : starts) {
    // Foot at 17, rising to the top (the centroid) `centroidAbove` points above the cut at 20.
    const std::size_t foot = 17;
    // The foot is three points below the cut, well within reach, so the height of the centroid
    // above the cut alone decides the outcome.
    const std::size_t first = 20;
    const std::size_t top = first + c.centroidAbove;
    std::vector<double> intensities(50, 0.0);
    for (std::size_t i = foot + 1; i <= top; ++i) intensities[i] = static_cast<double>(i - foot);
    for (std::size_t i = top + 1; i < top + 5; ++i) intensities[i] = static_cast<double>(top + 5 - i);
    auto scan = ProfileScan(intensities, {P(top)});
    auto sliced = scan->Slice(Ranges{RangeFactory::Create(P(first) - 0.01, P(45))});
    const auto& out = *sliced->SegmentedScan()->Intensities();
    EXPECT_EQ(out[first - 1] != 0.0, c.extended) << "centroid " << c.centroidAbove << " above the cut";
    EXPECT_EQ(out[foot + 1] != 0.0, c.extended) << "centroid " << c.centroidAbove << " above the cut";
    EXPECT_EQ(out[first], intensities[first]);
  }

  // For centroid 18 the foot decides: at 10 above index 21 it is at 31 and points 21 to 30 are
  // restored, at 11 none are. For foot 3 the centroid decides: 9, eleven below the last kept
  // point, still counts, while 8 does not.
  struct EndCase {
    std::size_t centroid, footAbove;
    bool extended;
  } ends[] = {{18, 1, true}, {18, 9, true}, {18, 10, true}, {18, 11, false}, {9, 3, true}, {8, 3, false}};
  for (const EndCase& c : ends) {
    // Rising from 6 to the top (the centroid), the cut after 20, falling to a foot `footAbove`
    // points above the first point past the cut.
    const std::size_t last = 20;
    const std::size_t next = last + 1;
    const std::size_t foot = next + c.footAbove;
    std::vector<double> intensities(50, 0.0);
    const double height = static_cast<double>(c.centroid - 5);
    for (std::size_t i = 6; i <= c.centroid; ++i) intensities[i] = static_cast<double>(i - 5);
    for (std::size_t i = c.centroid + 1; i < foot; ++i) {
      // Capping at the top's height gives a flat shoulder when the centroid is far from the foot,
      // so the curve does not rise again after the top. For centroid 9 and foot 24, indexes 10 to
      // 20 stay at 4, then come 3, 2 and 1.
      intensities[i] = std::min(height, static_cast<double>(foot - i));
    }
    auto scan = ProfileScan(intensities, {P(c.centroid)});
    auto sliced = scan->Slice(Ranges{RangeFactory::Create(P(0), P(last) + 0.01)});
    const auto& out = *sliced->SegmentedScan()->Intensities();
    for (std::size_t i = next; i < foot; ++i) {
      EXPECT_EQ(out[i], c.extended ? intensities[i] : 0.0)
          << "centroid at " << c.centroid << ", foot " << c.footAbove << " above, at " << i;
    }
    EXPECT_EQ(out[last], intensities[last]);
  }
}

TEST(ScanSlicingTest, ProfileExtensionStopsWhereANeighbourRises) {
  // Two touching peaks: a valley at index 15 (intensity 1), the second peak's top at 20.
  std::vector<double> intensities(30, 0.0);
  const double values[] = {0, 2, 4, 6, 4, 2, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
  for (std::size_t i = 0; i < std::size(values); ++i) intensities[9 + i] = values[i];
  // indexes: 12 = 6 (first top), 15 = 1 (valley), 19 = 5 (second top), 24 = 0
  auto scan = ProfileScan(intensities, {P(19)});
  // Index 17 is the first point inside. Going down from it the intensities are 2 at 16 and 1 at
  // 15, then 2 again at 14, so the copy ends at the valley although no zero was reached.
  auto sliced = scan->Slice(Ranges{RangeFactory::Create(P(17) - 0.01, P(29))});
  const auto& out = *sliced->SegmentedScan()->Intensities();
  EXPECT_EQ(out[16], 2.0);
  EXPECT_EQ(out[15], 1.0);  // the valley point is kept...
  EXPECT_EQ(out[14], 0.0);  // ...but not the neighbour's flank beyond it
  EXPECT_EQ(out[12], 0.0);
}

}  // namespace
