/*
 * Exercises writes into an in-memory byte array whose first byte stands at a caller-chosen
 * position. Each test builds an accessor, writes values or records through it and reads the bytes
 * back through the same object, comparing them with bytes laid out by ByteBuilder. Filler bytes of
 * 0xAA show whether a write touched more than it should. The last test increments one stored
 * integer through the accessor and a sub-view at once, since both work on the same bytes.
 */
#include "container/io/MemoryArrayAccessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "tests/container/io/SampleRecord.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::ArgumentOutOfRangeException;
using Corvane::Mirevo::Readers::MemoryArrayAccessor;

TEST(MemoryArrayAccessorTest, WritesLittleEndianValuesAndReturnsTheirWidth) {
  MemoryArrayAccessor a(std::vector<std::uint8_t>(32, 0), 200, "stream-7");
  EXPECT_EQ(a.StreamId(), "stream-7");
  EXPECT_EQ(a.SuggestedChunkSize(), 0);
  EXPECT_EQ(a.WriteByte(200, 0x7F), 1);
  EXPECT_EQ(a.WriteShort(201, -3), 2);
  EXPECT_EQ(a.WriteInt(203, 0x01020304), 4);
  EXPECT_EQ(a.WriteFloat(207, 0.25f), 4);
  EXPECT_EQ(a.WriteDouble(211, 1e-9), 8);
  const std::vector<std::uint8_t> tail{9, 8, 7};
  EXPECT_EQ(a.WriteBytes(219, tail), 3);
  // The widths add up to 1+2+4+4+8+3 = 22, so positions 200 to 221 are written and the last 10
  // bytes must still be zero.
  const auto expected =
      ByteBuilder().U8(0x7F).I16(-3).I32(0x01020304).F32(0.25f).F64(1e-9).U8(9).U8(8).U8(7).PadTo(32).Data();
  EXPECT_EQ(a.ReadBytes(200, 32), expected);
}

// A write that does not lie wholly inside the bytes writes nothing at all.
TEST(MemoryArrayAccessorTest, WritesOutsideTheDataFailWithoutWritingAnything) {
  MemoryArrayAccessor a(std::vector<std::uint8_t>(8, 0xAA), 100);
  // Valid positions are 100 to 107. The int at 106 would need 106 to 109, and the increment at 105
  // would need 105 to 108. The position 2^32 further on would look valid if it were cut to 32
  // bits.
  const std::vector<std::function<void()>> writes = {
      [&] { a.WriteInt(106, 0); },
      [&] { a.WriteDouble(101, 0); },
      [&] { a.WriteByte(99, 0); },
      [&] { a.WriteShort(108, 0); },
      [&] { a.WriteBytes(104, std::vector<std::uint8_t>(5, 0)); },
      [&] { a.WriteInt(100 + (std::int64_t{1} << 32), 0); },
      [&] { a.WriteStruct(100, TrayStruct{}); },
      [&] { (void)a.IncrementInt(105); },
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(writes[i](), ArgumentOutOfRangeException);
    EXPECT_EQ(a.ReadBytes(100, 8), std::vector<std::uint8_t>(8, 0xAA));
  }
}

TEST(MemoryArrayAccessorTest, WritesRecordsAtTheirSizeOrAGivenOne) {
  const TrayStruct tray{7, true, -4.5, "Vial"};
  // Built only to confirm the record size: 4 + 4 + 8 bytes and four 2-byte units make 24. The
  // bytes that WriteStruct stores differ in the last unit.
  const auto packed = ByteBuilder().I32(7).Bool32(true).F64(-4.5).FixedText("Vial", 4).Data();
  // "Vial" fills the 4-unit field: one unit fewer is kept and a NUL ends it.
  ASSERT_EQ(packed.size(), 24u);
  auto expectedFull = ByteBuilder().I32(7).Bool32(true).F64(-4.5).Units(u"Via").U16(0).Data();

  MemoryArrayAccessor a(std::vector<std::uint8_t>(40, 0xAA), 0);
  EXPECT_EQ(a.WriteStruct(0, tray), 24);
  EXPECT_EQ(a.ReadBytes(0, 24), expectedFull);
  EXPECT_EQ(a.ReadByte(24), 0xAA);

  MemoryArrayAccessor longer(std::vector<std::uint8_t>(40, 0xAA), 0);
  EXPECT_EQ(longer.WriteStruct(0, tray, 30), 30);  // zero bytes follow the record
  auto expectedLonger = expectedFull;
  expectedLonger.resize(30, 0);
  EXPECT_EQ(longer.ReadBytes(0, 30), expectedLonger);
  EXPECT_EQ(longer.ReadByte(30), 0xAA);

  MemoryArrayAccessor shorter(std::vector<std::uint8_t>(40, 0xAA), 0);
  EXPECT_EQ(shorter.WriteStruct(0, tray, 8), 8);  // the record cut to 8 bytes
  // Eight bytes hold just the integer 7 and the 4-byte true; the ninth is still filler, so the cut
  // record did not spill over.
  EXPECT_EQ(shorter.ReadBytes(0, 9), (std::vector<std::uint8_t>{7, 0, 0, 0, 1, 0, 0, 0, 0xAA}));
  EXPECT_THROW(shorter.WriteStruct(0, tray, -1), ArgumentOutOfRangeException);
}

TEST(MemoryArrayAccessorTest, IncrementIntReadsAndWritesTheSameBytes) {
  MemoryArrayAccessor a(std::vector<std::uint8_t>(12, 0), 1000);
  EXPECT_EQ(a.IncrementInt(1004), 1);
  EXPECT_EQ(a.IncrementInt(1004), 2);
  EXPECT_EQ(a.ReadInt(1004), 2);
  EXPECT_EQ(a.ReadInt(1000), 0);
  EXPECT_EQ(a.ReadInt(1008), 0);
  a.WriteInt(1008, 0x7FFFFFFF);
  EXPECT_EQ(a.IncrementInt(1008), static_cast<std::int32_t>(0x80000000u));  // wraps like the stored int32
}

// Increments through the accessor and through a sub-view of the same bytes never lose a step.
TEST(MemoryArrayAccessorTest, IncrementsFromManyThreadsAreNotLost) {
  MemoryArrayAccessor a(std::vector<std::uint8_t>(16, 0));
  const auto view = a.CreateSubView(8, 8);
  constexpr int kPerThread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes t while earlier threads run.
    // Even threads use position 8 of the accessor, odd ones position 0 of the view, which is the
    // same integer.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        if (t % 2 == 0) {
          (void)a.IncrementInt(8);
        } else {
          (void)view->IncrementInt(0);
        }
      }
    });
  }
  // All threads must be joined before the read, or the total of 8000 could be checked too early.
  for (auto& t : threads) t.join();
  EXPECT_EQ(a.ReadInt(8), 4 * kPerThread);
}

}  // namespace
}  // namespace VelmorPexton::Testing
