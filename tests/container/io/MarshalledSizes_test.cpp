/*
 * Checks a compile-time table of revision and size rows, newest first, where a lookup takes the
 * first row whose revision is not above the requested one. Construction refuses an empty table,
 * rows whose revisions do not strictly fall, and a negative size.
 */
#include "container/io/MarshalledSizes.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::FileIoStructs::MarshalledSizes;

// Revision 64 misses the row for 65 and stops at 63, so its size is 192. The row for revision 0
// catches everything below 14, which leaves nothing only for negative revisions.
constexpr MarshalledSizes kFilterSizes{{65, 224}, {63, 192}, {62, 176}, {54, 136}, {48, 72},
                                       {31, 64},  {25, 56},  {14, 32},  {0, 28}};
static_assert(kFilterSizes.CurrentSize() == 224);
static_assert(kFilterSizes.SizeFor(64) == 192);

TEST(MarshalledSizesTest, PicksTheFirstRowTheRevisionReaches) {
  struct Case {
    int revision;
    std::optional<int> size;
  };
  for (const Case& c : {Case{66, 224}, Case{65, 224}, Case{64, 192}, Case{62, 176}, Case{61, 136}, Case{50, 72},
                        Case{25, 56}, Case{24, 32}, Case{0, 28}, Case{-1, std::nullopt}}) {
    SCOPED_TRACE(c.revision);
    EXPECT_EQ(kFilterSizes.SizeFor(c.revision), c.size);
  }
  // A table whose lowest row needs revision 12 has nothing for a revision-10 file.
  constexpr MarshalledSizes kNewer{{53, 352}, {12, 176}};
  EXPECT_EQ(kNewer.SizeFor(10), std::nullopt);
  EXPECT_EQ(kNewer.Count(), 2u);
  EXPECT_EQ(kNewer[1].Size, 176);
}

TEST(MarshalledSizesTest, RefusesMalformedTables) {
  EXPECT_THROW(MarshalledSizes({}), std::invalid_argument);
  EXPECT_THROW(MarshalledSizes({{10, 8}, {20, 16}}), std::invalid_argument);  // lowest revision first
  EXPECT_THROW(MarshalledSizes({{10, 8}, {10, 4}}), std::invalid_argument);
  EXPECT_THROW(MarshalledSizes({{10, -1}}), std::invalid_argument);
}

}  // namespace
}  // namespace VelmorPexton::Testing
