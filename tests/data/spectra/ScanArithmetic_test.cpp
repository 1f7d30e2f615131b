/*
 * Checks the operators +, - and / on Scan, from small exact sums through seeded random round trips
 * to thousands of deliberately damaged inputs. Packet type and segment table pick the path:
 * profiles with equal positions combine point by point, shifted ones share each point between
 * neighbours, and centroids merge by mass within the tolerance. Scans of type 21 go to the hooks
 * they carry. An operator may return its left operand, changed, so tests that need an operand
 * again clone it first or build a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/Scan.h"
#include "tests/data/spectra/ScanArithmeticFixtures.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Testing::IntensitiesOf;
using VelmorPexton::Testing::MakeScan;
using VelmorPexton::Testing::MakeSegmentedScan;
using VelmorPexton::Testing::MakeStream;
using VelmorPexton::Testing::PositionsOf;
using VelmorPexton::Testing::SegmentSpec;

constexpr std::int32_t kProfile = 0;
constexpr std::int32_t kLowResCentroid = 1;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ScanArithmeticTest, IdenticalProfilesAddPointwiseOrSaturatedAndKeepTheStatistics) {
  auto left = MakeScan({100.0, 100.1, 100.2}, {1.0, 2.0, 3.0}, kProfile);
  auto right = MakeScan({100.0, 100.1, 100.2}, {10.0, 20.0, 30.0}, kProfile);
  (*right->SegmentedScan()->Flags())[1] = PeakOptions::Saturated;
  // Taken before the addition, because the sum is the left scan object itself. Keeping the old
  // array shows that the operator gives the scan a new array instead of writing into the one it
  // held.
  const auto leftIntensities = left->SegmentedScan()->Intensities();
  const double tic = left->ScanStatistics()->TIC();

  auto sum = left + right;
  ASSERT_EQ(sum, left);
  EXPECT_EQ(IntensitiesOf(*sum), (std::vector<double>{11.0, 22.0, 33.0}));
  EXPECT_EQ((*sum->SegmentedScan()->Flags())[1], PeakOptions::Saturated);
  EXPECT_EQ((*sum->SegmentedScan()->Flags())[0], PeakOptions::None);
  // Adding identical profiles leaves the statistics as they were: the points now sum to 66, but
  // the TIC stays 6 and the base peak 3.
  EXPECT_EQ(sum->ScanStatistics()->TIC(), tic);
  EXPECT_EQ(sum->ScanStatistics()->BasePeakIntensity(), 3.0);
  // The array the left scan held is left alone; the result has its own.
  EXPECT_EQ(*leftIntensities, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(IntensitiesOf(*right), (std::vector<double>{10.0, 20.0, 30.0}));
}

TEST(ScanArithmeticTest, IdenticalSubtractionClampsAndRecomputesTicSimilarSubtractionZeroesIt) {
  auto left = MakeScan({100.0, 100.1, 100.2}, {5.0, 2.0, 3.0}, kProfile);
  auto right = MakeScan({100.0, 100.1, 100.2}, {1.0, 4.0, 1.0}, kProfile);
  auto difference = left - right;
  // The middle point would be 2 - 4 = -2 and is clamped to 0. The TIC is then summed from the
  // clamped points: 4 + 0 + 2 = 6.
  EXPECT_EQ(IntensitiesOf(*difference), (std::vector<double>{4.0, 0.0, 2.0}));
  EXPECT_EQ(difference->ScanStatistics()->TIC(), 6.0);

  // Two-segment profiles of the same widths, the right one shifted by a fraction of a step.
  auto grid = [](double first, std::vector<double> values) {
    std::vector<double> p;
    for (std::size_t i = 0; i < values.size(); ++i) p.push_back(first + 0.5 * static_cast<double>(i));
    return SegmentSpec{p, values, first, first + 0.5 * static_cast<double>(values.size() - 1)};
  };
  auto a = MakeSegmentedScan({grid(100.0, {10, 10, 10, 10, 10}), grid(110.0, {10, 10, 10, 10, 10})}, kProfile);
  auto b = MakeSegmentedScan({grid(100.1, {2, 2, 2, 2, 2}), grid(110.1, {2, 2, 2, 2, 2})}, kProfile);
  // The segments match in number, size and width but not in position, so this takes the sharing
  // path, which leaves a TIC of 0 where the point-by-point path recomputed it.
  auto similar = a - b;
  EXPECT_EQ(similar->ScanStatistics()->TIC(), 0.0);
  // Each right point at 0.1 past a left point gives 80 % of itself to that point and 20 %
  // to the next; the last one lands on the last left point only by its remaining share.
  const std::vector<double> out = IntensitiesOf(*similar);
  // Steps are 0.5 wide, so the right point at 100.1 is a fifth of the way to the next left point:
  // 1.6 of its 2 goes to 100.0 and 0.4 to 100.5. Point 4 gets 0.4 from 101.6 and 1.6 from 102.1.
  // Point 5 opens the second segment and loses 1.6 alone, so nothing spills across the border.
  EXPECT_NEAR(out[0], 10.0 - 1.6, 1e-12);
  EXPECT_NEAR(out[1], 10.0 - 1.6 - 0.4, 1e-12);
  EXPECT_NEAR(out[4], 10.0 - 0.4 - 1.6, 1e-12);
  EXPECT_NEAR(out[5], 10.0 - 1.6, 1e-12);
}

TEST(ScanArithmeticTest, CanMergeScanDecidesByPacketTypeAndSegmentTables) {
  struct Case {
    const char* name;
    std::int32_t leftType;
    std::int32_t rightType;
    bool twoLeftSegments;
    bool canMerge;
    bool identical;
  };
  // The columns after the name are left type, right type, whether the left scan gets a second
  // segment, and the two expected answers. Differing segment counts block a merge for the profile
  // pair and code 24, but not for the other pairs tried with them.
  const Case cases[] = {
      {"profile and code 1, no segment test", kProfile, kLowResCentroid, true, true, false},
      {"profiles of different segment counts", kProfile, kProfile, true, false, false},
      {"profiles of one table", kProfile, kProfile, false, true, true},
      {"FT centroids", 20, 20, true, true, false},
      {"FT profiles", 21, 21, true, true, false},
      {"plain centroids", 5, 5, true, true, false},
      {"code 24 with different counts", 24, 24, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SegmentSpec> leftSegments{{{100.0, 100.5}, {1, 1}, 100.0, 100.5}};
    if (c.twoLeftSegments) leftSegments.push_back({{200.0, 200.5}, {1, 1}, 200.0, 200.5});
    auto left = MakeSegmentedScan(leftSegments, c.leftType);
    auto right = MakeScan({100.0, 100.5}, {1, 1}, c.rightType);
    // Starts as the opposite of the expected answer, so a call that forgets to write the output
    // fails the check.
    bool identical = !c.identical;
    EXPECT_EQ(Scan::CanMergeScan(identical, left.get(), right.get()), c.canMerge);
    EXPECT_EQ(identical, c.identical);
  }
  bool identical = false;
  auto scan = MakeScan({100.0}, {1.0}, kProfile);
  try {
    Scan::CanMergeScan(identical, scan.get(), nullptr);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "toMerge");
  }
}

TEST(ScanArithmeticTest, ProfilesThatCannotMergeLeaveTheLeftOperandUnchanged) {
  auto left = MakeSegmentedScan({{{100.0, 100.5}, {1, 2}, 100, 100.5}, {{200.0, 200.5}, {3, 4}, 200, 200.5}}, kProfile);
  auto right = MakeScan({100.0, 100.5}, {9, 9}, kProfile);
  const auto before = left->SegmentedScan();
  // An impossible merge is not an error: the operator returns the left scan with the very same
  // segmented data object, and none of the 9s reach it.
  auto sum = left + right;
  EXPECT_EQ(sum, left);
  EXPECT_EQ(sum->SegmentedScan(), before);
  EXPECT_EQ(IntensitiesOf(*sum), (std::vector<double>{1, 2, 3, 4}));
}

TEST(ScanArithmeticTest, CentroidPointsWithinToleranceFoldToTheWeightedMean) {
  auto left = MakeScan({400.0, 500.0}, {10.0, 30.0}, kLowResCentroid);
  auto right = MakeScan({500.0004, 600.0}, {10.0, 5.0}, kLowResCentroid);
  auto sum = left + right;
  EXPECT_EQ(PositionsOf(*sum).size(), 3u);
  // The masses differ by 0.0004, inside the 1 mmu tolerance, so they fold into one point weighted
  // by intensity: (15000 + 5000.004) / 40 = 500.0001.
  EXPECT_DOUBLE_EQ(PositionsOf(*sum)[1], (500.0 * 30.0 + 500.0004 * 10.0) / 40.0);
  EXPECT_EQ(IntensitiesOf(*sum), (std::vector<double>{10.0, 40.0, 5.0}));
  EXPECT_EQ(sum->SegmentedScan()->SegmentCount(), 1);
  EXPECT_EQ((*sum->SegmentedScan()->SegmentSizes())[0], 3);
  EXPECT_EQ(sum->ScanStatistics()->TIC(), 55.0);
  EXPECT_EQ(sum->ScanStatistics()->PacketCount(), 3);
  EXPECT_EQ(sum->ScanStatistics()->HighMass(), 600.0);
  // The base peak is the folded point, with its own mass.
  EXPECT_EQ(sum->ScanStatistics()->BasePeakIntensity(), 40.0);
  EXPECT_DOUBLE_EQ(sum->ScanStatistics()->BasePeakMass(), PositionsOf(*sum)[1]);
}

TEST(ScanArithmeticTest, TheBasePeakMassBelongsToTheBasePeakIntensity) {
  // The left base peak (100 at 400) stays the largest; a heavier but weaker right point
  // must not lend it its mass.
  auto left = MakeScan({400.0}, {100.0}, kLowResCentroid);
  auto right = MakeScan({900.0}, {5.0}, kLowResCentroid);
  auto sum = left + right;
  EXPECT_EQ(sum->ScanStatistics()->BasePeakIntensity(), 100.0);
  EXPECT_EQ(sum->ScanStatistics()->BasePeakMass(), 400.0);
}

TEST(ScanArithmeticTest, SegmentsOnlyOneOperandHasAreCarriedThrough) {
  auto left = MakeSegmentedScan({{{100.0}, {1.0}, 99, 101}, {{200.0}, {2.0}, 199, 201}}, kLowResCentroid);
  auto right = MakeScan({100.0}, {4.0}, kLowResCentroid);
  auto sum = left + right;
  // Segments pair up by their place in the table: 1 + 4 = 5 in the first, while the second has no
  // partner and keeps its 2.
  EXPECT_EQ(IntensitiesOf(*sum), (std::vector<double>{5.0, 2.0}));
  EXPECT_EQ(sum->SegmentedScan()->SegmentCount(), 2);
}

TEST(ScanArithmeticTest, SubtractionKeepsTheLeftSegmentTable) {
  // Background segments the foreground lacks have nothing to subtract from; the foreground's
  // own extra segments stay.
  struct Case {
    const char* name;
    std::vector<SegmentSpec> left, right;
    std::vector<double> intensities;
    std::vector<std::int32_t> sizes;
    std::vector<Range> ranges;
  };
  // The shared segment gives 5 - 1 = 4 in both rows. The background's point at 200 must vanish
  // from the sizes and ranges too, while the foreground's 3 at 200 passes through untouched.
  const Case cases[] = {
      {"background has more segments",
       {{{100.0}, {5.0}, 99, 101}},
       {{{100.0}, {1.0}, 99, 101}, {{200.0}, {2.0}, 199, 201}},
       {4.0},
       {1},
       {Range(99, 101)}},
      {"foreground has more segments",
       {{{100.0}, {5.0}, 99, 101}, {{200.0}, {3.0}, 199, 201}},
       {{{100.0}, {1.0}, 99, 101}},
       {4.0, 3.0},
       {1, 1},
       {Range(99, 101), Range(199, 201)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto difference = MakeSegmentedScan(c.left, kLowResCentroid) - MakeSegmentedScan(c.right, kLowResCentroid);
    const SegmentedScan& data = *difference->SegmentedScan();
    ASSERT_TRUE(data.TryValidate());
    EXPECT_EQ(IntensitiesOf(*difference), c.intensities);
    EXPECT_EQ(data.SegmentCount(), static_cast<std::int32_t>(c.sizes.size()));
    EXPECT_EQ(*data.SegmentSizes(), c.sizes);
    EXPECT_EQ(*data.Ranges(), c.ranges);
  }
}

TEST(ScanArithmeticTest, DivisionScalesIntensitiesStatisticsAndCentroids) {
  auto scan = MakeScan({100.0, 200.0}, {4.0, 8.0}, kLowResCentroid);
  scan->SetCentroidScan(MakeStream({100.0, 200.0}, {4.0, 8.0}));
  // Held from before the division. Its intensities must still read 4 and 8 afterwards, so the
  // halved values, noises and baselines included, have to live in another stream.
  const auto stream = scan->CentroidScan();
  auto half = scan / 2.0;
  EXPECT_EQ(IntensitiesOf(*half), (std::vector<double>{2.0, 4.0}));
  EXPECT_EQ(PositionsOf(*half), (std::vector<double>{100.0, 200.0}));
  EXPECT_EQ(half->ScanStatistics()->TIC(), 6.0);
  EXPECT_EQ(half->ScanStatistics()->BasePeakIntensity(), 4.0);
  EXPECT_EQ(half->ScanStatistics()->BasePeakMass(), 200.0);
  EXPECT_EQ(*half->CentroidScan()->Intensities(), (std::vector<double>{2.0, 4.0}));
  EXPECT_EQ(*half->CentroidScan()->Noises(), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(*half->CentroidScan()->Baselines(), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(*stream->Intensities(), (std::vector<double>{4.0, 8.0}));
  // A null scan divides to null, unlike + and -, which throw on a null operand.
  EXPECT_EQ(Scan::op_Division(nullptr, 2.0), nullptr);
}

TEST(ScanArithmeticTest, AScanAddedToItselfEqualsAddingADeepCopy) {
  struct Case {
    const char* name;
    std::shared_ptr<Scan> (*make)();
  };
  const Case cases[] = {
      {"identical profile",
       [] {
         return MakeScan({100.0, 100.1, 100.2}, {1.0, 2.0, 3.0}, kProfile);
       }},
      {"centroids",
       [] {
         return MakeScan({100.0, 100.0005, 300.0}, {1.0, 2.0, 3.0}, kLowResCentroid);
       }},
      {"two-segment profile",
       [] {
         return MakeSegmentedScan(
             {{{100.0, 100.5, 101.0}, {1, 2, 3}, 100, 101}, {{110.0, 110.5, 111.0}, {4, 5, 6}, 110, 111}}, kProfile);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With self + self both operands are one object, so an operator that changed the left side
    // before it had finished reading the right would read its own output. Two separate builds are
    // needed, since each sum may alter its operand.
    auto self = c.make();
    auto copied = c.make();
    auto viaSelf = self + self;
    auto viaCopy = copied + copied->DeepClone();
    EXPECT_EQ(PositionsOf(*viaSelf), PositionsOf(*viaCopy));
    EXPECT_EQ(IntensitiesOf(*viaSelf), IntensitiesOf(*viaCopy));
    EXPECT_EQ(viaSelf->ScanStatistics()->TIC(), viaCopy->ScanStatistics()->TIC());
  }
}

TEST(ScanArithmeticTest, EdgeInputsGiveDefinedResults) {
  struct Case {
    const char* name;
    std::vector<double> leftPositions, leftIntensities, rightPositions, rightIntensities;
    double tolerance;
    std::vector<double> positions, intensities;
  };
  // In the unsorted row, 200 is taken first, then 300, and then 100 runs backwards and folds into
  // the 300: (300 + 100) / 2 = 200 with intensity 1 + 1 = 2. That is why 200 appears twice.
  const Case cases[] = {
      {"both empty", {}, {}, {}, {}, 1.0, {}, {}},
      {"empty plus one point", {}, {}, {250.0}, {3.0}, 1.0, {250.0}, {3.0}},
      {"one point each, apart", {100.0}, {1.0}, {200.0}, {2.0}, 1.0, {100.0, 200.0}, {1.0, 2.0}},
      // NaN and infinite intensities carry no signal: the point leaves the merge.
      {"NaN and infinity dropped", {100.0, 200.0}, {kNaN, 2.0}, {150.0, 300.0}, {kInf, 4.0}, 1.0,
       {200.0, 300.0}, {2.0, 4.0}},
      // A negative tolerance counts as 0: only equal masses fold, and the order holds.
      {"negative tolerance", {100.0, 100.0001}, {1.0, 1.0}, {100.0, 100.00005}, {2.0, 2.0}, -5.0,
       {100.0, 100.00005, 100.0001}, {3.0, 2.0, 1.0}},
      {"zero tolerance", {100.0}, {1.0}, {100.0}, {2.0}, 0.0, {100.0}, {3.0}},
      // Unsorted masses are merged in the order given; a point that runs backwards folds into
      // the previous output point; nothing is read out of range.
      {"unsorted", {300.0, 100.0}, {1.0, 1.0}, {200.0}, {2.0}, 1.0, {200.0, 200.0}, {2.0, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto left = MakeScan(c.leftPositions, c.leftIntensities, kLowResCentroid, c.tolerance);
    auto right = MakeScan(c.rightPositions, c.rightIntensities, kLowResCentroid, c.tolerance);
    auto sum = left + right;
    ASSERT_TRUE(sum->SegmentedScan()->TryValidate());
    EXPECT_EQ(IntensitiesOf(*sum), c.intensities);
    ASSERT_EQ(PositionsOf(*sum).size(), c.positions.size());
    // A margin of 1e-3 cannot tell 100.0 from 100.00005, so in the negative-tolerance row the
    // distinct intensities 3, 2 and 1 are what prove the order.
    for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_NEAR(PositionsOf(*sum)[i], c.positions[i], 1e-3);
  }
}

TEST(ScanArithmeticTest, MissingOperandsAndFtProfileHooksFailWithTheirMessages) {
  auto scan = MakeScan({100.0}, {1.0}, kLowResCentroid);
  EXPECT_THROW(Scan::op_Addition(scan, nullptr), ArgumentNullException);
  EXPECT_THROW(Scan::op_Subtraction(nullptr, scan), ArgumentNullException);
  // Type 21 sends + and - to hooks set on the scan. None is set here, so both operators throw
  // instead of falling back to merging points.
  auto ftLeft = MakeScan({100.0}, {1.0}, 21);
  auto ftRight = MakeScan({100.0}, {1.0}, 21);
  try {
    ftLeft + ftRight;
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "IScanAdd interface should not be null.");
  }
  try {
    ftLeft - ftRight;
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "IScanSubtract interface should not be null.");
  }
  // Invalid segmented data fail before anything changes.
  auto broken = MakeScan({100.0, 200.0}, {1.0, 2.0}, kLowResCentroid);
  broken->SegmentedScan()->SetPositionCount(3);
  broken->SetCentroidScan(MakeStream({100.0}, {1.0}));
  const auto stream = broken->CentroidScan();
  auto other = MakeScan({100.0}, {1.0}, kLowResCentroid);
  other->SetCentroidScan(MakeStream({100.0}, {1.0}));
  // The declared position count of 3 disagrees with arrays of 2, and that must be found before the
  // centroid streams are combined: the stream pointer checked next is still the old one.
  EXPECT_THROW(broken + other, ArgumentException);
  EXPECT_EQ(broken->CentroidScan(), stream);
}

TEST(ScanArithmeticTest, FtProfileScansGoToTheScansHooks) {
  // Returns a marked clone, so a scan type of "added" can come only from this hook. The hook is
  // set on the left scan alone; the right one carries none.
  struct Adder : Interfaces::IScanAdd {
    std::shared_ptr<Scan> Add(const Scan& a, const Scan&) override {
      auto r = a.DeepClone();
      r->SetScanType("added");
      return r;
    }
  };
  auto left = MakeScan({100.0}, {1.0}, 21);
  left->SetScanAdder(std::make_shared<Adder>());
  EXPECT_EQ((left + MakeScan({100.0}, {1.0}, 21))->ScanType(), "added");
}

// Centroid scans on a 1.0 grid with jitter; `near` points of B lie within 0.3 mmu of an A
// point, the others far from every A point.
std::shared_ptr<Scan> RandomCentroids(std::mt19937& rng, std::size_t n, double offset) {
  // Two scans drawn with the same offset differ by at most 0.0006 at each grid place, inside the 1
  // mmu tolerance given below, while neighbours stay almost 1.0 apart. An offset of 0.5 puts
  // points out of reach.
  std::uniform_real_distribution<double> jitter(-0.0003, 0.0003);
  std::uniform_real_distribution<double> height(1.0, 1000.0);
  std::vector<double> p;
  std::vector<double> v;
  for (std::size_t i = 0; i < n; ++i) {
    p.push_back(100.0 + static_cast<double>(i) + offset + jitter(rng));
    v.push_back(std::round(height(rng)));
  }
  return MakeScan(p, v, kLowResCentroid, 1.0);
}

TEST(ScanArithmeticTest, AddingThenSubtractingGivesTheOriginalWithinTolerance) {
  std::mt19937 rng(20240518);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto a = RandomCentroids(rng, 200, 0.0);
    auto nearB = RandomCentroids(rng, 200, 0.0);
    auto farB = RandomCentroids(rng, 200, 0.5);
    const std::vector<double> expectedPositions = PositionsOf(*a);
    const std::vector<double> expectedIntensities = IntensitiesOf(*a);
    for (const auto& b : {nearB, farB}) {
      // Each b needs a fresh copy, since the operators may change their left operand and a is used
      // twice. With farB the sum has 400 points, and the size check requires the 200 added ones to
      // be gone after the subtraction.
      auto original = a->DeepClone();
      auto back = (original + b) - b;
      ASSERT_EQ(PositionsOf(*back).size(), expectedPositions.size());
      for (std::size_t i = 0; i < expectedPositions.size(); ++i) {
        // Folding moves a mass towards its partner and subtraction need not move it back, so
        // masses are compared within the tolerance and intensities to rounding error.
        EXPECT_NEAR(PositionsOf(*back)[i], expectedPositions[i], 0.001);
        EXPECT_NEAR(IntensitiesOf(*back)[i], expectedIntensities[i], 1e-9 * expectedIntensities[i]);
      }
    }
  }
}

TEST(ScanArithmeticTest, TheSumOfScansDoesNotDependOnTheirOrder) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> height(0, 500);
  // Profiles on one grid add point by point: any order gives the same sum exactly.
  std::vector<std::vector<double>> profiles(8, std::vector<double>(64));
  for (auto& profile : profiles) {
    // Heights are whole numbers and eight of them add up to at most 4000, which a double holds
    // exactly, so the sums can be compared without a margin.
    for (double& v : profile) v = height(rng);
  }
  std::vector<double> grid(64);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = 300.0 + 0.05 * static_cast<double>(i);
  std::vector<std::size_t> order(profiles.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> first;
  for (int permutation = 0; permutation < 6; ++permutation) {
    std::shuffle(order.begin(), order.end(), rng);
    // Scans are built anew for each permutation, because a sum may be written into its left
    // operand.
    auto sum = MakeScan(grid, profiles[order[0]], kProfile);
    for (std::size_t k = 1; k < order.size(); ++k) sum = sum + MakeScan(grid, profiles[order[k]], kProfile);
    if (first.empty()) {
      first = IntensitiesOf(*sum);
    } else {
      EXPECT_EQ(IntensitiesOf(*sum), first);
    }
  }
  // Centroids of one peak each per cluster: the clusters' summed intensities and weighted
  // masses agree whatever the order (up to rounding).
  std::vector<std::shared_ptr<Scan>> scans;
  for (int s = 0; s < 6; ++s) scans.push_back(RandomCentroids(rng, 50, 0.0));
  std::vector<double> firstMasses;
  std::vector<double> firstIntensities;
  std::vector<std::size_t> scanOrder(scans.size());
  std::iota(scanOrder.begin(), scanOrder.end(), 0);
  for (int permutation = 0; permutation < 6; ++permutation) {
    std::shuffle(scanOrder.begin(), scanOrder.end(), rng);
    // The six scans are used again in the next permutation, so the running sum must start from a
    // clone and not from the stored scan.
    auto sum = scans[scanOrder[0]]->DeepClone();
    for (std::size_t k = 1; k < scanOrder.size(); ++k) sum = sum + scans[scanOrder[k]];
    if (firstMasses.empty()) {
      firstMasses = PositionsOf(*sum);
      firstIntensities = IntensitiesOf(*sum);
      ASSERT_EQ(firstMasses.size(), 50u);
      continue;
    }
    ASSERT_EQ(PositionsOf(*sum).size(), firstMasses.size());
    for (std::size_t i = 0; i < firstMasses.size(); ++i) {
      EXPECT_NEAR(PositionsOf(*sum)[i], firstMasses[i], 1e-9);
      EXPECT_NEAR(IntensitiesOf(*sum)[i], firstIntensities[i], 1e-9);
    }
  }
}

}  // namespace

namespace {

// Scans with every kind of damage the arithmetic may meet: odd packet types, segment tables
// that disagree with the arrays, NaN, infinite and negative values, unsorted masses, odd
// tolerances and centroid streams of the wrong length.
std::shared_ptr<Scan> DamagedScan(std::mt19937& rng) {
  // The moduli 11, 6 and 4 used further down are the lengths of types, odd and units. Adding an
  // entry without changing its modulus leaves the entry unused; removing one reads past the end.
  const std::int32_t types[] = {0, 1, 5, 8, 20, 21, 22, 24, (2 << 16) | 2, (1 << 16) | 0, 3};
  const double odd[] = {kNaN, kInf, -kInf, -5.0, 0.0, 1e300};
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<double> mass(100.0, 110.0);
  std::uniform_real_distribution<double> height(0.0, 100.0);
  std::vector<SegmentSpec> segments;
  const int segmentCount = pick(rng) % 4;
  for (int s = 0; s < segmentCount; ++s) {
    SegmentSpec drawn;
    const int n = pick(rng) % 12;
    for (int i = 0; i < n; ++i) {
      drawn.positions.push_back(mass(rng));
      // About one intensity in ten is replaced by an odd value. Masses stay finite, which
      // std::sort below relies on, since NaN would break its ordering.
      drawn.intensities.push_back(pick(rng) < 10 ? odd[pick(rng) % 6] : height(rng));
    }
    if (pick(rng) < 80) std::sort(drawn.positions.begin(), drawn.positions.end());
    drawn.low = drawn.positions.empty() ? 0.0 : drawn.positions.front();
    drawn.high = drawn.positions.empty() ? 0.0 : drawn.positions.back();
    segments.push_back(drawn);
  }
  const ToleranceMode units[] = {ToleranceMode::None, ToleranceMode::Amu, ToleranceMode::Mmu, ToleranceMode::Ppm};
  const double tolerance = pick(rng) < 20 ? odd[pick(rng) % 6] : height(rng) / 10.0;
  auto scan = MakeSegmentedScan(segments, types[pick(rng) % 11], tolerance, units[pick(rng) % 4]);
  auto& data = *scan->SegmentedScan();
  // Damage is applied after a consistent scan has been built, so each line breaks one agreement: a
  // segment size of 1000 against at most 33 points, a wrong segment or position count, or an empty
  // range table.
  if (pick(rng) < 10 && !data.SegmentSizes()->empty()) (*data.SegmentSizes())[0] = 1000;
  if (pick(rng) < 5) data.SetSegmentCount(7);
  if (pick(rng) < 5) data.SetPositionCount(data.PositionCount() + 1);
  if (pick(rng) < 10) data.SetRanges(MakeSharedArray<Range>());
  if (pick(rng) < 50) {
    const std::size_t n = static_cast<std::size_t>(pick(rng) % 6);
    std::vector<double> masses;
    std::vector<double> intensities;
    std::vector<double> resolutions;
    for (std::size_t i = 0; i < n; ++i) {
      masses.push_back(mass(rng));
      intensities.push_back(pick(rng) < 10 ? odd[pick(rng) % 6] : height(rng));
      resolutions.push_back(pick(rng) < 20 ? 0.0 : 50000.0);
    }
    if (pick(rng) < 80) std::sort(masses.begin(), masses.end());
    auto stream = MakeStream(masses, intensities, resolutions);
    if (pick(rng) < 10) stream->SetLength(static_cast<std::int32_t>(n) + 2);
    scan->SetCentroidScan(stream);
  }
  scan->ScanStatistics()->SetIsCentroidScan(pick(rng) < 50);
  scan->SetAlwaysMergeSegments(pick(rng) < 30);
  scan->SetIsUserTolerance(pick(rng) < 30);
  // The two null cases come last because the lines above still dereference the statistics and the
  // reference data, which may dangle once the segmented scan is dropped.
  if (pick(rng) < 5) scan->SetScanStatistics(nullptr);
  if (pick(rng) < 5) scan->SetSegmentedScan(nullptr);
  return scan;
}

TEST(ScanArithmeticTest, DamagedScansNeverCrashOrGrowWithoutBound) {
  std::mt19937 rng(31337);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    auto a = DamagedScan(rng);
    auto b = DamagedScan(rng);
    // DamagedScan draws at most 3 segments of 11 points, so two operands hold at most 66. The 98
    // is a loose ceiling against runaway growth, not an exact count.
    const std::size_t inputPoints = 2 * 12 * 4 + 2;
    // The library's own exceptions count as an acceptable outcome. Any other exception is not
    // caught here and fails the test.
    try {
      std::shared_ptr<Scan> result;
      switch (round % 5) {
        case 0: result = a + b; break;
        case 1: result = a - b; break;
        case 2: result = a + a; break;
        case 3: result = a / 3.0; break;
        default: result = Scan::ToCentroid(a); break;
      }
      ASSERT_TRUE(result);
      if (result->SegmentedScan() && result->SegmentedScan()->Positions()) {
        EXPECT_LE(result->SegmentedScan()->Positions()->size(), inputPoints);
      }
      if (result->CentroidScan()) {
        // A drawn stream has at most 5 peaks and may declare 2 more than it has, so two operands
        // account for at most 7 + 7 = 14.
        EXPECT_LE(result->CentroidScan()->Length(), 14);
      }
    } catch (const VelmorPexton::Corvane::Data::Exception&) {
      // A damaged operand may be refused, with one of the library's own errors.
    }
  }
}

}  // namespace
