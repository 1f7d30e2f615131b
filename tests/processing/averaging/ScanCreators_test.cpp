/*
 * Tests two sources that hand out scans by position in a list: one reads them through an in-memory
 * file, the other returns the objects it was built from. The file-backed source takes its list and
 * cache limit from Initialize, after which the position picks the scan. Pointer comparison tells a
 * cached scan from a fresh read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Exceptions.h"
#include "processing/averaging/ScanFromFileCreator.h"
#include "processing/averaging/ScanFromListCreator.h"
#include "tests/processing/averaging/FtScans.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Testing::FtScan;

TEST(ScanFromFileCreatorTest, CachesSegmentedScansOnlyWhenTheListFitsTheLimit) {
  const auto reader =
      Testing::FtFile({FtScan(1, 1e4, {0, 1, 0}), FtScan(2, 1e4, {0, 2, 0}), FtScan(3, 1e4, {0, 3, 0})});
  ScanFromFileCreator creator(reader);
  EXPECT_EQ(creator.CacheLimit(), 20);
  // The reader hands out a new copy on every read, so identity tells whether it was read again.
  for (const std::int32_t limit : {3, 2}) {
    // Three entries fit limit 3 and are kept, but not limit 2. The second round also shows that a
    // new Initialize does not go on serving the earlier round's cache.
    creator.Initialize({3, 1, 2}, limit);
    const auto first = creator.CreateSegmentedScan(0);
    EXPECT_EQ(first->ScanNumber(), 3);
    EXPECT_EQ((*first->Intensities())[1], 3.0);
    EXPECT_EQ(creator.CreateSegmentedScan(0) == first, limit >= 3) << limit;
    EXPECT_EQ(creator.CreateSegmentedScan(2)->ScanNumber(), 2);
  }
  // Centroid streams are read every time, without reference and exception peaks.
  const auto stream = creator.CreateCentroidStream(1);
  EXPECT_EQ(stream->ScanNumber(), 1);
  EXPECT_EQ(stream->CoefficientsCount(), 4);
  EXPECT_NE(creator.CreateCentroidStream(1), stream);
}

TEST(ScanCreatorsTest, PositionsOutsideTheListFail) {
  const auto reader = Testing::FtFile({FtScan(1, 1e4, {0, 1, 0})});
  ScanFromFileCreator file(reader);
  file.Initialize({1}, 20);
  const auto scan = FtScan(7, 1e4, {0, 1, 0});
  const ScanFromListCreator list({scan, scan});
  EXPECT_EQ(list.CreateSegmentedScan(1), scan->SegmentedScan());
  EXPECT_EQ(list.CreateCentroidStream(0), scan->CentroidScan());
  // Index 1 is the last valid position of the two-entry list but one past the end of the one-entry
  // file list, so only the file creator must reject it.
  for (const std::int32_t index : {-1, 1, 2}) {
    if (index != 1) {
      EXPECT_THROW(list.CreateSegmentedScan(index), Data::ArgumentOutOfRangeException) << index;
      EXPECT_THROW(list.CreateCentroidStream(index), Data::ArgumentOutOfRangeException) << index;
    }
    try {
      file.CreateSegmentedScan(index);
      ADD_FAILURE() << index;
    } catch (const Data::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "index");
    }
    EXPECT_THROW(file.CreateCentroidStream(index), Data::ArgumentOutOfRangeException) << index;
  }
  EXPECT_THROW(ScanFromFileCreator(nullptr), Data::ArgumentNullException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
