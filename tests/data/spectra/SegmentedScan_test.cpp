/*
 * Checks SegmentedScan, which keeps a spectrum as parallel shared arrays of positions, intensities
 * and flags, cut into segments by sizes and mass ranges. Many tests build a consistent scan
 * through Make and compare queries, copies or resizing with numbers worked out by hand. Others
 * fill a bare scan through its setters, which accept arrays of differing lengths and move the
 * counts as they go. That is how the inconsistent states arise that Validate must report and the
 * range queries must answer with zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/RangeFactory.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/SimpleScan.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using Ranges = std::vector<std::shared_ptr<Interfaces::IRangeAccess>>;

// Moves plain lists into fresh shared arrays, so a scan made here shares nothing with another
// until a test clones it. Lengths are not compared here, which lets a mismatch reach the factory's
// own check.
std::shared_ptr<SegmentedScan> Make(std::vector<double> masses, std::vector<double> intensities) {
  return SegmentedScan::FromMassesAndIntensities(MakeSharedArray(std::move(masses)),
                                                 MakeSharedArray(std::move(intensities)));
}

TEST(SegmentedScanTest, NewScanHasEmptyRangesAndNoOtherArrays) {
  SegmentedScan scan;
  EXPECT_EQ(scan.PositionCount(), 0);
  EXPECT_EQ(scan.SegmentCount(), 0);
  // Stops the test on failure because the next line dereferences the pointer. Ranges start as an
  // existing empty array, while positions and flags start as null.
  ASSERT_TRUE(scan.Ranges());
  EXPECT_TRUE(scan.Ranges()->empty());
  EXPECT_FALSE(scan.Positions());
  EXPECT_FALSE(scan.Flags());
  // With no segment sizes set, asking for the lengths is an error and not an empty list.
  EXPECT_THROW(scan.SegmentLengths(), ArgumentNullException);
}

TEST(SegmentedScanTest, FromMassesAndIntensitiesSharesArrays) {
  auto masses = MakeSharedArray<double>({100.0, 200.0, 300.0});
  auto intensities = MakeSharedArray<double>({1.0, 2.0, 3.0});
  auto scan = SegmentedScan::FromMassesAndIntensities(masses, intensities);
  // Comparing shared pointers compares addresses, so a copy with equal contents would fail here.
  EXPECT_EQ(scan->Positions(), masses);
  EXPECT_EQ(scan->Intensities(), intensities);
  EXPECT_EQ(scan->PositionCount(), 3);
  EXPECT_EQ(scan->SegmentCount(), 1);
  EXPECT_EQ(scan->SegmentLengths(), std::vector<std::int32_t>{3});
  // The one segment spans the first mass to the last, here 100 to 300.
  EXPECT_EQ(scan->MassRanges().at(0), Range(100.0, 300.0));
  EXPECT_EQ(*scan->Flags(), std::vector<PeakOptions>(3, PeakOptions::None));
  EXPECT_NO_THROW(scan->Validate());

  // Empty input still yields one segment, of length 0 and range 0 to 0, so reading the first
  // segment works without a special case.
  auto empty = Make({}, {});
  EXPECT_EQ(empty->PositionCount(), 0);
  EXPECT_EQ(empty->SegmentLengths(), std::vector<std::int32_t>{0});
  EXPECT_EQ(empty->MassRanges().at(0), Range(0.0, 0.0));
}

TEST(SegmentedScanTest, FromMassesAndIntensitiesArgumentErrors) {
  // Catching by hand, and not with EXPECT_THROW, gives access to the parameter name, which tells
  // the two null arguments apart.
  try {
    SegmentedScan::FromMassesAndIntensities(nullptr, MakeSharedArray<double>());
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "masses");
  }
  try {
    SegmentedScan::FromMassesAndIntensities(MakeSharedArray<double>(), nullptr);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "intensities");
  }
  // One mass against no intensities: neither array is null, so this is the plain ArgumentException
  // with a message.
  try {
    Make({1.0}, {});
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Intensities must have same length as masses");
  }
}

TEST(SegmentedScanTest, SettersMaintainCountsAndMissingArraysLeaveThem) {
  SegmentedScan scan;
  // The position count follows the array set last: four positions make it 4, then two flags make
  // it 2. Setting null intensities leaves it at 2.
  scan.SetPositions(MakeZeroedArray<double>(4));
  EXPECT_EQ(scan.PositionCount(), 4);
  scan.SetFlags(MakeZeroedArray<PeakOptions>(2));
  EXPECT_EQ(scan.PositionCount(), 2);
  scan.SetIntensities(nullptr);
  EXPECT_EQ(scan.PositionCount(), 2);
  // Sizes and ranges drive the segment count in the same way: 3 after the sizes, 5 after the
  // ranges, and still 5 after null ranges.
  scan.SetSegmentSizes(MakeZeroedArray<std::int32_t>(3));
  EXPECT_EQ(scan.SegmentCount(), 3);
  scan.SetRanges(MakeZeroedArray<Range>(5));
  EXPECT_EQ(scan.SegmentCount(), 5);
  scan.SetRanges(nullptr);
  EXPECT_EQ(scan.SegmentCount(), 5);
}

TEST(SegmentedScanTest, RangeQueries) {
  // Intensities are powers of ten, so the digits of a sum show which points were taken: 1110 means
  // the points at 200, 300 and 400.
  auto scan = Make({100.0, 200.0, 300.0, 400.0, 500.0}, {1.0, 10.0, 100.0, 1000.0, 10000.0});
  struct Case {
    const char* name;
    Ranges ranges;
    // The tolerance widens a zero-width range: 300 with 0.01 becomes 299.99 to 300.01 and takes
    // the point at 300, while 300.02 becomes 300.01 to 300.03 and misses it. Overlapping ranges
    // are summed one by one, so the point at 300 adds 100 to both 111 and 11100. The base is the
    // largest intensity found, or 0 when nothing matches.
    double tolerance, sum, base;
  } cases[] = {
      {"single mass widened", {RangeFactory::Create(300.0, 300.0)}, 0.01, 100.0, 100.0},
      {"single mass outside window", {RangeFactory::Create(300.02, 300.02)}, 0.01, 0.0, 0.0},
      {"real width used as given", {RangeFactory::Create(200.0, 400.0)}, 50.0, 1110.0, 1000.0},
      {"overlapping ranges count twice", {RangeFactory::Create(100.0, 300.0), RangeFactory::Create(300.0, 500.0)},
       0.0, 111.0 + 11100.0, 10000.0},
      {"nothing inside", {RangeFactory::Create(10.0, 20.0)}, 0.0, 0.0, 0.0},
      {"above the last point", {RangeFactory::Create(600.0, 700.0)}, 0.0, 0.0, 0.0},
      {"reversed range matches nothing", {RangeFactory::Create(400.0, 200.0)}, 0.0, 0.0, 0.0},
      {"no ranges", {}, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(scan->SumIntensities(c.ranges, c.tolerance), c.sum) << c.name;
    EXPECT_DOUBLE_EQ(scan->BaseIntensity(c.ranges, c.tolerance), c.base) << c.name;
  }
  // Ten mmu is 0.010, so 399.995 widens to 399.985 to 400.005 and catches the point at 400.
  const MassOptions tenMmu(10.0, ToleranceUnits::mmu);
  EXPECT_DOUBLE_EQ(scan->SumIntensities(Ranges{RangeFactory::Create(399.995, 399.995)}, &tenMmu), 1000.0);
  EXPECT_DOUBLE_EQ(scan->BaseIntensity(Ranges{RangeFactory::Create(399.995, 399.995)}, &tenMmu), 1000.0);
}

TEST(SegmentedScanTest, RangeQueriesAreSafeOnInconsistentArrays) {
  const Ranges all{RangeFactory::Create(0.0, 1000.0)};
  SegmentedScan missing;
  EXPECT_EQ(missing.SumIntensities(all, 0.0), 0.0);
  EXPECT_EQ(missing.BaseIntensity(all, 0.0), 0.0);
  // The scan has three positions but one intensity. The queries return 0 and do not add up the one
  // pair that exists, although the range covers it.
  SegmentedScan shortIntensities;
  shortIntensities.SetPositions(MakeSharedArray<double>({1.0, 2.0, 3.0}));
  shortIntensities.SetIntensities(MakeSharedArray<double>({5.0}));
  EXPECT_EQ(shortIntensities.SumIntensities(all, 0.0), 0.0);
  EXPECT_EQ(shortIntensities.BaseIntensity(all, 0.0), 0.0);
  // Missing range elements are argument errors, as a missing list would be.
  auto scan = Make({1.0}, {1.0});
  EXPECT_THROW(scan->SumIntensities(Ranges{nullptr}, 0.0), ArgumentNullException);
  // The typed null selects the overload that takes MassOptions.
  EXPECT_THROW(scan->BaseIntensity(Ranges{nullptr}, static_cast<const MassOptions*>(nullptr)), ArgumentNullException);
}

TEST(SegmentedScanTest, DuplicatePositionsAtTheLowEndAreAllCounted) {
  // Three points share the low end of the range. A search that stopped at an arbitrary equal
  // position could skip some of them; starting at the first gives 1 + 2 + 4 = 7, and 101 lies
  // outside.
  auto scan = Make({100.0, 100.0, 100.0, 101.0}, {1.0, 2.0, 4.0, 8.0});
  EXPECT_DOUBLE_EQ(scan->SumIntensities(Ranges{RangeFactory::Create(100.0, 100.5)}, 0.0), 7.0);
}

TEST(SegmentedScanTest, ValidateReportsFirstFailureInOrder) {
  // A negative length leaves that array unset, and zero or more creates a zero-filled one. The
  // setters change the counts, so callers set the intended counts afterwards.
  auto arrays = [](int flags, int intensities, int positions, int sizes) {
    auto scan = std::make_shared<SegmentedScan>();
    if (flags >= 0) scan->SetFlags(MakeZeroedArray<PeakOptions>(static_cast<std::size_t>(flags)));
    if (intensities >= 0) scan->SetIntensities(MakeZeroedArray<double>(static_cast<std::size_t>(intensities)));
    if (positions >= 0) scan->SetPositions(MakeZeroedArray<double>(static_cast<std::size_t>(positions)));
    if (sizes >= 0) scan->SetSegmentSizes(MakeZeroedArray<std::int32_t>(static_cast<std::size_t>(sizes)));
    return scan;
  };
  // Rows follow the order of the checks: flags, intensities, positions, segment sizes. The second
  // row has faults in several arrays, yet the flags are reported because they come first.
  struct Case {
    int flags, intensities, positions, sizes, positionCount, segmentCount;
    const char* message;
  } cases[] = {
      {-1, 3, 3, 1, 3, 1, "Flags array is not initialized."},
      {2, 1, -1, -1, 3, 1, "Length of Flags array(2) does not match PositionCount."},
      {3, -1, 3, 1, 3, 1, "Intensities array is not initialized."},
      {3, 2, 3, 1, 3, 1, "Length of Intensities array(2) does not match PositionCount."},
      {3, 3, -1, 1, 3, 1, "Positions array is not initialized."},
      {3, 3, 4, 1, 3, 1, "Length of Positions array(4) does not match PositionCount."},
      {3, 3, 3, -1, 3, 1, "SegmentSizes array is not initialized."},
      {3, 3, 3, 2, 3, 1, "Length of SegmentSizes array(2) does not match SegmentCount."},
  };
  for (const Case& c : cases) {
    auto scan = arrays(c.flags, c.intensities, c.positions, c.sizes);
    // Counts must come after the arrays. In the row with 4 positions the setter would otherwise
    // leave the count at 4, and the 3 flags would be reported in place of the positions.
    scan->SetPositionCount(c.positionCount);
    scan->SetSegmentCount(c.segmentCount);
    try {
      scan->Validate();
      ADD_FAILURE() << c.message;
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(scan->TryValidate());
  }
  auto good = arrays(3, 3, 3, 1);
  good->SetPositionCount(3);
  good->SetSegmentCount(1);
  EXPECT_TRUE(good->TryValidate());
}

TEST(SegmentedScanTest, CloneSharesAndDeepCloneCopies) {
  auto scan = Make({1.0, 2.0}, {10.0, 20.0});
  scan->SetScanNumber(7);
  // Both copies are taken before the writes below, which go through the original's arrays. The
  // shallow copy must show them and the deep copy must not.
  auto shallow = scan->Clone();
  auto deep = scan->DeepClone();
  (*scan->Intensities())[0] = 99.0;
  (*scan->Ranges())[0].SetLow(-5.0);
  (*scan->SegmentSizes())[0] = 42;
  (*scan->Flags())[1] = PeakOptions::Saturated;
  EXPECT_EQ((*shallow->Intensities())[0], 99.0);
  EXPECT_EQ((*shallow->Ranges())[0].Low(), -5.0);
  EXPECT_EQ((*deep->Intensities())[0], 10.0);
  // The deep copy keeps the first mass, 1.0, as its low end, and 2 as its segment size.
  EXPECT_EQ((*deep->Ranges())[0].Low(), 1.0);
  EXPECT_EQ((*deep->SegmentSizes())[0], 2);
  EXPECT_EQ((*deep->Flags())[1], PeakOptions::None);
  EXPECT_EQ(deep->ScanNumber(), 7);
  EXPECT_EQ(deep->PositionCount(), 2);
  EXPECT_EQ(deep->SegmentCount(), 1);

  SegmentedScan bare;  // missing arrays stay missing rather than failing
  auto bareCopy = bare.DeepClone();
  EXPECT_FALSE(bareCopy->Positions());
  // A new scan already owns an empty range array, so the copy has one too, unlike the positions.
  EXPECT_TRUE(bareCopy->Ranges());
}

TEST(SegmentedScanTest, SegmentStartResizeAndSimpleScan) {
  SegmentedScan scan;
  // Sizes 3, 4 and 5 put the segment starts at 0, 3 and 7. A negative index gives 0, and an index
  // past the last segment gives the total, 12.
  scan.SetSegmentSizes(MakeSharedArray<std::int32_t>({3, 4, 5}));
  struct Case {
    int segment, start;
  } cases[] = {{-1, 0}, {0, 0}, {1, 3}, {2, 7}, {3, 12}, {10, 12}};
  for (const Case& c : cases) EXPECT_EQ(scan.IndexOfSegmentStart(c.segment), c.start) << c.segment;

  auto data = Make({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0});
  // Taken before the resize to show that Resize gives the scan new arrays and leaves the shared
  // ones at length 3.
  auto shallow = data->Clone();
  data->Resize(5);
  EXPECT_EQ(*data->Positions(), (std::vector<double>{1.0, 2.0, 3.0, 0.0, 0.0}));
  EXPECT_EQ(data->Flags()->size(), 5u);
  EXPECT_EQ(data->PositionCount(), 5);
  // Resize leaves the segment sizes alone: they still say 3 while the position count is 5.
  EXPECT_EQ(data->SegmentLengths(), std::vector<std::int32_t>{3});
  EXPECT_EQ(shallow->Positions()->size(), 3u);
  // Shrinking keeps the leading points, so intensity 4.0 remains.
  data->Resize(1);
  EXPECT_EQ(*data->Intensities(), std::vector<double>{4.0});
  EXPECT_THROW(data->Resize(-1), ArgumentOutOfRangeException);

  SegmentedScan empty;
  // Resizing a scan without arrays creates zero-filled ones.
  empty.Resize(2);
  EXPECT_EQ(*empty.Positions(), (std::vector<double>{0.0, 0.0}));

  // The simple scan shares the resized arrays; these comparisons are of pointers.
  auto simple = data->ToSimpleScan();
  EXPECT_EQ(simple->Masses(), data->Positions());
  EXPECT_EQ(simple->Intensities(), data->Intensities());
}

}  // namespace
