/*
 * Checks the reading of records whose stored size depends on the file revision. A record is always
 * decoded in its newest layout, with zeros for the fields an older revision did not store, while
 * the position moves by the stored size alone. A failed read must leave the position where it was.
 * The last test covers loading a block through a callback that sees the block as starting at
 * offset 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "container/support/Utilities.h"
#include "base/Exceptions.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using FileIoStructs::MarshalledSizes;
using FileIoStructs::PackedDecoder;
using Readers::MemoryArrayReader;
using Testing::ByteBuilder;

// A record that grew twice: revision 20 added C, revision 12 added B.
struct GrowingStruct {
  static constexpr std::size_t kSize = 12;
  // The -1 defaults tell a record that was never decoded from one decoded out of zeros: at
  // revision 4 the test expects 0 in all three fields.
  std::int32_t A = -1;
  std::int32_t B = -1;
  std::int32_t C = -1;

  static GrowingStruct Decode(const std::uint8_t* bytes) {
    const PackedDecoder in(bytes, kSize);
    GrowingStruct r;
    r.A = in.Get<std::int32_t>(0);
    r.B = in.Get<std::int32_t>(4);
    r.C = in.Get<std::int32_t>(8);
    return r;
  }
};

// Each pair holds a first revision and the size stored from then on. The highest revision not
// above the file's applies: 19 falls under {12, 8} and has 8 bytes, while 4 is below them all and
// has none.
constexpr MarshalledSizes kSizes{{20, 12}, {12, 8}, {5, 4}};

TEST(UtilitiesRecordsTest, ReadStructurePicksTheStoredSizeOfTheRevision) {
  // Three records back to back, then a fence the reads must not touch.
  const std::vector<std::uint8_t> bytes = ByteBuilder().I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).Take();
  struct Case {
    std::int32_t revision;
    std::int32_t a, b, c;
    std::int64_t advance;
  };
  const Case cases[] = {
      {66, 1, 2, 3, 12}, {20, 1, 2, 3, 12}, {19, 1, 2, 0, 8}, {12, 1, 2, 0, 8}, {5, 1, 0, 0, 4}, {4, 0, 0, 0, 0},
  };
  // The bytes begin at offset 100, so positions are absolute and not indexes into the vector.
  const MemoryArrayReader reader(bytes, 100);
  for (const auto& c : cases) {
    std::int64_t pos = 100;
    const GrowingStruct r = Utilities::ReadStructure<GrowingStruct>(reader, pos, c.revision, kSizes);
    EXPECT_EQ(r.A, c.a) << c.revision;
    EXPECT_EQ(r.B, c.b) << c.revision;
    EXPECT_EQ(r.C, c.c) << c.revision;
    EXPECT_EQ(pos, 100 + c.advance) << c.revision;
  }
  std::int64_t pos = 100;
  // Where no size applies, this form returns an empty optional, while ReadStructure gives a zeroed
  // record. The position stays put in both.
  EXPECT_FALSE(Utilities::ReadStructureOrNone<GrowingStruct>(reader, pos, 4, kSizes).has_value());
  EXPECT_EQ(pos, 100);
  ASSERT_TRUE(Utilities::ReadStructureOrNone<GrowingStruct>(reader, pos, 12, kSizes).has_value());
  EXPECT_EQ(pos, 108);
}

TEST(UtilitiesRecordsTest, TruncatedRecordFailsWithoutMoving) {
  // Eight bytes are there but revision 66 needs twelve, so the read must fail as a whole and not
  // return A and B with a zero for C.
  const MemoryArrayReader reader(ByteBuilder().I32(1).I32(2).Take());
  std::int64_t pos = 0;
  EXPECT_THROW((void)Utilities::ReadStructure<GrowingStruct>(reader, pos, 66, kSizes),
               Data::ArgumentOutOfRangeException);
  EXPECT_EQ(pos, 0);
  pos = -8;
  EXPECT_THROW((void)Utilities::ReadStructure<GrowingStruct>(reader, pos, 5, kSizes),
               Data::ArgumentOutOfRangeException);
  EXPECT_EQ(pos, -8);
}

TEST(UtilitiesRecordsTest, LoadDataFromInternalMemoryArrayReader) {
  const MemoryArrayReader reader(ByteBuilder().I32(9).I32(10).I32(11).Take(), 1000);
  std::vector<std::int32_t> seen;
  // The callback reads relative to the block and returns how many bytes it used. That count, added
  // to the start, is the result: 1004 + 8 = 1012, even when 4096 bytes were asked for.
  auto load = [&](const Facade::Interfaces::IMemoryReader& block, std::int64_t offset) -> std::int64_t {
    EXPECT_EQ(block.InitialOffset(), 0);
    seen.push_back(block.ReadInt(offset));
    seen.push_back(block.ReadInt(offset + 4));
    return 8;
  };
  EXPECT_EQ(Utilities::LoadDataFromInternalMemoryArrayReader(load, reader, 1004, 8), 1012);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{10, 11}));
  // A block asked beyond the end holds what is there; reading past it still fails.
  seen.clear();
  EXPECT_EQ(Utilities::LoadDataFromInternalMemoryArrayReader(load, reader, 1004, 4096), 1012);
  // Only four bytes are left from 1008, so the first ReadInt succeeds and the second one throws
  // through the loader.
  EXPECT_THROW((void)Utilities::LoadDataFromInternalMemoryArrayReader(load, reader, 1008, 4096),
               Data::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo
