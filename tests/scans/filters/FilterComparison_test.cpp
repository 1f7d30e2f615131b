/*
 * Checks comparing filters with a mass tolerance and sorting them. Filters are made from loaded
 * events, because the comparison refuses those parsed from text. The tolerance depends on the mass
 * precision and on whether the scans are dependent, and an exact comparison exists beside it. The
 * sorters are tested on plain integers first and then on filters that are equal within tolerance.
 */
#include "scans/filters/FilterComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/events/ScanEvent.h"
#include "scans/filters/FilterSorter.h"
#include "scans/filters/FilterStringParser.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Testing::StoredScanEventBuilder;

// Byte offsets into the stored revision 66 record, not field values.
enum : std::size_t { kDetector = 3, kOrder = 6, kScanType = 7, kDependent = 10, kIonization = 11, kSidType = 24,
                     kIndex = 28, kAm = 36, kAnalyzer = 40, kMpdType = 46, kEcdType = 56, kCvType = 123 };

struct Made {
  std::shared_ptr<ScanEvent> event;
  std::shared_ptr<FilterScanEvent> filter;
};

// Gives a complete MS2 event in which precursor, precision and the dependent flag can vary, so a
// difference between two results comes from these alone. Precision goes to the event's constructor
// since the record does not store it.
Made Ms2(double precursor, int precision, bool dependent = false) {
  StoredScanEventBuilder b(66);
  b.Fill(2).Byte(kDetector, 1).Byte(kScanType, 0).Byte(kOrder, 2).Byte(kIonization, 10).Byte(kSidType, 4)
      .Int(12, 0).Byte(26, 0).Byte(27, 0).Int(kIndex, -1).Int(kAm, 3).Byte(kAnalyzer, 4).Byte(kMpdType, 1)
      .Byte(kEcdType, 1).Byte(kCvType, 4).Byte(kDependent, dependent ? 1 : 0).Reaction(precursor, 1, 35, 1)
      .MassRange(100, 1000);
  for (std::size_t o : {16u, 48u, 64u, 80u, 96u, 112u}) b.Double(o, 0.0);
  auto e = std::make_shared<ScanEvent>(precision, -1);
  const auto bytes = b.Build();
  e->Load(Readers::MemoryArrayReader(bytes.Data()), 0, 66);
  auto f = std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(e), true);
  return {e, f};
}

TEST(FilterComparisonTest, TolerancesFollowPrecisionAndDependence) {
  const auto a = Ms2(500.000, 2);
  const auto b = Ms2(500.004, 2);
  EXPECT_EQ(FilterComparison::CompareTo(*a.filter, *b.filter), 0);
  // The exact comparison still sees the 0.004 that the tolerant one ignores, and puts 500.000
  // first.
  EXPECT_LT(FilterComparison::CompareExact(*a.filter, *b.filter), 0);
  EXPECT_TRUE(FilterComparison::Equals(*a.filter, *b.filter));
  EXPECT_TRUE(FilterComparison::SameParentMass(*a.filter, *b.filter));

  EXPECT_DOUBLE_EQ(FilterComparison::PrecursorTolerance(*Ms2(500, 0).filter, false), 0.5);
  // The flag caps the tolerance at 0.2. That is why the difference of 0.3 below is equal under 0.5
  // but not for dependent scans.
  EXPECT_DOUBLE_EQ(FilterComparison::PrecursorTolerance(*Ms2(500, 0).filter, true), 0.2);
  // At precision 0 a 0.3 difference is equal unless the scans are dependent.
  const auto p0 = Ms2(500.0, 0);
  const auto p0b = Ms2(500.3, 0);
  EXPECT_EQ(FilterComparison::CompareTo(*p0.filter, *p0b.filter), 0);
  const auto d0 = Ms2(500.0, 0, true);
  const auto d0b = Ms2(500.3, 0, true);
  EXPECT_NE(FilterComparison::CompareTo(*d0.filter, *d0b.filter), 0);
  // CompareSmart caps only when both are dependent.
  EXPECT_NE(FilterComparison::CompareSmart(*d0.filter, *d0b.filter, false, 0.0), 0);
}

TEST(FilterComparisonTest, ParsedFiltersCannotBeCompared) {
  const auto parsed = FilterStringParser().GetFilterFromString("ms2 500.00@cid35");
  const auto file = Ms2(500, 2);
  // A parsed filter is refused on either side, so both positions are tried.
  EXPECT_THROW(FilterComparison::CompareTo(*parsed, *file.filter), Data::InvalidCastException);
  EXPECT_THROW(FilterComparison::CompareExact(*file.filter, *parsed), Data::InvalidCastException);
  EXPECT_FALSE(FilterComparison::SameParentMass(*Ms2(500, 2).filter, *Ms2(501, 2).filter));
}

TEST(FilterSorterTest, SortsLikeATotalOrderAndStaysInBounds) {
  std::mt19937 rng(7);
  const auto compare = [](int a, int b) { return a == b ? 0 : (a < b ? -1 : 1); };
  // Sizes 7 to 10 lie around the switch from the short sort to partitioning at more than eight
  // elements. A size of 0 passes -1 as the inclusive upper bound, which must count as an empty
  // range.
  for (const int n : {0, 1, 2, 7, 8, 9, 10, 17, 64, 1000}) {
    // A spread of 1 makes all values equal and 3 gives many duplicates, cases where partition
    // scans can run too far.
    for (const int spread : {1, 3, 1000}) {
      std::vector<int> v(static_cast<std::size_t>(n));
      for (auto& x : v) x = std::uniform_int_distribution<int>(0, spread - 1)(rng);
      auto expected = v;
      std::sort(expected.begin(), expected.end());
      FilterSorter::QsortSlice(v, 0, n - 1, compare);
      EXPECT_EQ(v, expected) << n << " " << spread;
    }
  }
  // A comparer that answers at random never drives an index out of the list.
  std::vector<int> v(300);
  for (int round = 0; round < 50; ++round) {
    // Comparing with a tolerance is not a consistent order: at 0.5, 500.0 equals 500.3 and 500.3
    // equals 500.6, yet 500.0 and 500.6 differ. The sort must therefore stay in bounds whatever
    // the comparer answers.
    FilterSorter::QsortSlice(v, 0, 299, [&](int, int) { return std::uniform_int_distribution<int>(-1, 1)(rng); });
  }
}

TEST(FilterSorterTest, MergesFiltersEqualWithinTolerance) {
  // Eight filters use the short sort, nine one partition; filters within 0.004 of each other
  // sort next to each other and compare equal as neighbours.
  for (const int n : {8, 9}) {
    std::vector<Made> made;
    std::vector<std::shared_ptr<FilterScanEvent>> filters;
    for (int i = 0; i < n; ++i) {
      // Even positions get 600.000 to 600.004 and odd ones 500.002, so there are two groups whose
      // members lie at most 0.004 apart.
      made.push_back(Ms2(i % 2 == 0 ? 600.0 + 0.002 * (i % 3) : 500.0 + 0.002 * (i % 2), 2));
      filters.push_back(made.back().filter);
    }
    LegacyFilterSorter::Qsort(filters);
    int distinct = 1;
    for (std::size_t i = 1; i < filters.size(); ++i) {
      // Counts changes between neighbours, so a sort that left the two groups mixed would give
      // more than 2.
      if (FilterComparison::CompareTo(*filters[i - 1], *filters[i]) != 0) ++distinct;
    }
    EXPECT_EQ(distinct, 2) << n;
    FilterSorter::Qsort(filters);
    for (std::size_t i = 1; i < filters.size(); ++i) {
      EXPECT_LE(FilterComparison::CompareExact(*filters[i - 1], *filters[i]), 0);
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
