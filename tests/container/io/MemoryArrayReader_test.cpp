/*
 * Checks a reader that decodes little-endian values, texts, lists and records from a byte array in
 * memory. A caller's position is translated by subtracting the initial offset, then the whole read
 * must fit in the data, otherwise ArgumentOutOfRangeException is thrown. Reads of variable length
 * also report the bytes they consumed through a caller's count, which a failed read leaves as it
 * was. Sub-views start again at position 0, are limited to their own window and share the parent's
 * bytes, which they also keep alive. Most expectations are worked out from layouts put together
 * with ByteBuilder.
 */
#include "container/io/MemoryArrayReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "base/Exceptions.h"
#include "tests/container/io/SampleRecord.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::ArgumentException;
using Corvane::Data::ArgumentOutOfRangeException;
using Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using Corvane::Mirevo::Readers::MemoryArrayReader;

// The extreme positions catch range checks that calculate carelessly: kMin minus an offset of 100,
// or kMax plus a width of 4, does not fit in 64 bits.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Each byte holds its own index modulo 256, so a value read back tells where it came from. An int
// read at index 6 gives 0x09080706.
std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// Every single-value read decodes the little-endian bytes at the translated index, whatever
// the initial offset.
TEST(MemoryArrayReaderTest, DecodesLittleEndianValuesAtTranslatedPositions) {
  ByteBuilder b;
  // The values start at indexes 0, 1, 3, 5, 9, 13 and 17 and end at 25. Most of them are not
  // aligned to their width, so decoding must not depend on alignment.
  b.U8(0xAB).I16(-2).U16(0xBEEF).I32(-123456789).U32(0xDEADBEEF).F32(1.5f).F64(-2.25);
  // A negative origin and one beyond 32 bits show that only the difference between position and
  // origin matters.
  for (std::int64_t origin : {std::int64_t{0}, std::int64_t{100}, std::int64_t{-7}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(origin);
    const MemoryArrayReader r(b.Data(), origin);
    EXPECT_EQ(r.ReadByte(origin + 0), 0xAB);
    EXPECT_EQ(r.ReadShort(origin + 1), -2);
    EXPECT_EQ(r.ReadUnsignedShort(origin + 3), 0xBEEF);
    EXPECT_EQ(r.ReadInt(origin + 5), -123456789);
    EXPECT_EQ(r.ReadUnsignedInt(origin + 9), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadFloat(origin + 13), 1.5f);
    EXPECT_EQ(r.ReadDouble(origin + 17), -2.25);
    EXPECT_EQ(r.InitialOffset(), origin);
    EXPECT_EQ(r.Length(), 25);
  }
}

// A reader over 10 bytes standing at position 100: every read must lie wholly inside
// positions 100..109; positions far away never wrap back into the data.
TEST(MemoryArrayReaderTest, ReadsOnlyInsideTheData) {
  const MemoryArrayReader r(Counting(10), 100);
  struct Case {
    const char* name;
    std::function<void()> read;
    bool ok;
  };
  // The reads are wrapped in lambdas so that each one runs inside the loop, under its own
  // expectation. The accepted rows end exactly on 109, such as the int at 106 and the double at
  // 102; moving either one position further must fail. The string at 109 fails because its 4-byte
  // count does not fit.
  const std::vector<Case> cases = {
      {"first byte", [&] { EXPECT_EQ(r.ReadByte(100), 0); }, true},
      {"last byte", [&] { EXPECT_EQ(r.ReadByte(109), 9); }, true},
      {"last four bytes", [&] { EXPECT_EQ(r.ReadInt(106), 0x09080706); }, true},
      {"last eight bytes", [&] { (void)r.ReadDouble(102); }, true},
      {"byte before the start", [&] { (void)r.ReadByte(99); }, false},
      {"byte at the end", [&] { (void)r.ReadByte(110); }, false},
      {"int crossing the end", [&] { (void)r.ReadInt(107); }, false},
      {"double crossing the end", [&] { (void)r.ReadDouble(103); }, false},
      {"int crossing the start", [&] { (void)r.ReadInt(98); }, false},
      {"position 4 GiB further (would wrap in 32 bits)", [&] { (void)r.ReadByte(100 + (std::int64_t{1} << 32)); },
       false},
      {"position 4 GiB before", [&] { (void)r.ReadByte(100 - (std::int64_t{1} << 32)); }, false},
      {"largest position", [&] { (void)r.ReadInt(kMax); }, false},
      {"smallest position", [&] { (void)r.ReadInt(kMin); }, false},
      {"bytes crossing the end", [&] { (void)r.ReadBytes(105, 6); }, false},
      {"string at the last byte",
       [&] {
         std::int64_t n = 0;
         (void)r.ReadString(109, n);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ok) {
      EXPECT_NO_THROW(c.read());
    } else {
      EXPECT_THROW(c.read(), ArgumentOutOfRangeException);
    }
  }
}

TEST(MemoryArrayReaderTest, ReadsValueArrays) {
  ByteBuilder b;
  // The ints start at index 0, the doubles at 12, the floats at 28 and the 64-bit values at 36.
  b.I32(1).I32(-2).I32(3).F64(0.5).F64(-1e300).F32(2.5f).F32(-0.0f).U64(0xFFFFFFFFFFFFFFFFull).U64(7);
  const MemoryArrayReader r(b.Data(), 1000);
  EXPECT_EQ(r.ReadInts(1000, 3), (std::vector<std::int32_t>{1, -2, 3}));
  // The second int is -2, whose bits read as unsigned are 0xFFFFFFFE. Its lowest byte, 0xFE, is
  // also the fifth byte in the ReadBytes check below.
  EXPECT_EQ(r.ReadUnsignedInts(1004, 1), (std::vector<std::uint32_t>{0xFFFFFFFEu}));
  EXPECT_EQ(r.ReadDoubles(1012, 2), (std::vector<double>{0.5, -1e300}));
  EXPECT_EQ(r.ReadFloats(1028, 2), (std::vector<float>{2.5f, -0.0f}));
  EXPECT_EQ(r.ReadUnsignedLongInts(1036, 2), (std::vector<std::uint64_t>{0xFFFFFFFFFFFFFFFFull, 7}));
  EXPECT_EQ(r.ReadBytes(1000, 5), (std::vector<std::uint8_t>{1, 0, 0, 0, 0xFE}));
  EXPECT_EQ(r.ReadLargeData(1000, 5), r.ReadBytes(1000, 5));
}

TEST(MemoryArrayReaderTest, ArrayCountsOfZeroReadNothingAndNegativeCountsFail) {
  const MemoryArrayReader r(Counting(8));
  // A count of 0 gives an empty array even where nothing could be read.
  EXPECT_TRUE(r.ReadInts(0, 0).empty());
  // The position is not checked when the count is 0, so 500 is accepted although the data ends at
  // 8. Code that reads a count first can therefore pass any following position.
  EXPECT_TRUE(r.ReadInts(500, 0).empty());
  EXPECT_TRUE(r.ReadDoubles(8, 0).empty());
  EXPECT_TRUE(r.ReadBytes(kMax, 0).empty());
  EXPECT_THROW((void)r.ReadInts(0, -1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadBytes(0, -5), ArgumentOutOfRangeException);
  // Two doubles need 16 bytes and only 8 exist; the array is refused as a whole, not shortened to
  // the one that fits.
  EXPECT_THROW((void)r.ReadDoubles(0, 2), ArgumentOutOfRangeException);
  // A huge count is refused before anything is allocated.
  EXPECT_THROW((void)r.ReadDoubles(0, std::numeric_limits<std::int32_t>::max()), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadBytes(0, std::numeric_limits<std::int32_t>::max()), ArgumentOutOfRangeException);
}

TEST(MemoryArrayReaderTest, ReturnedArraysAreCopies) {
  std::vector<std::uint8_t> data = Counting(4);
  const MemoryArrayReader r(data);
  std::vector<std::uint8_t> got = r.ReadBytes(0, 4);
  // Changing the returned vector must not reach the reader, which still has 0 at this position.
  got[0] = 99;
  EXPECT_EQ(r.ReadByte(0), 0);
}

struct TextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::string asString;     // ReadString
  std::string asWideChars;  // ReadWideChars (counted form)
  // The 4-byte count plus two bytes for each UTF-16 unit, including units after a NUL that
  // ReadWideChars leaves out. The four units of "AB\0C" give 4 + 8 = 12 for both reads, so a
  // caller can step to the next item either way.
  std::int64_t consumed;
};

TEST(MemoryArrayReaderTest, ReadsStoredAndCountedTexts) {
  // Literals with a NUL inside are given an explicit length, since the string would otherwise end
  // at that NUL. The emoji takes two UTF-16 units, which makes 10 units for the non-ASCII text. A
  // lone surrogate becomes U+FFFD, stored in UTF-8 as EF BF BD; the expected literal is split
  // before "B" because B would be taken as another hex digit.
  const std::vector<TextCase> cases = {
      {"empty", ByteBuilder().I32(0).Data(), "", "", 4},
      {"ascii", ByteBuilder().StoredString("Tray 1").Data(), "Tray 1", "Tray 1", 16},
      {"non-ascii", ByteBuilder().StoredString("µg/mL é 😀").Data(), "µg/mL é 😀", "µg/mL é 😀", 4 + 2 * 10},
      {"embedded NUL", ByteBuilder().StoredUnits(std::u16string(u"AB\0C", 4)).Data(), std::string("AB\0C", 4), "AB",
       12},
      {"leading NUL", ByteBuilder().StoredUnits(std::u16string(u"\0AB", 3)).Data(), std::string("\0AB", 3), "", 10},
      {"unpaired surrogate", ByteBuilder().StoredUnits(std::u16string{u'A', char16_t(0xD800), u'B'}).Data(),
       "A\xEF\xBF\xBD"
       "B",
       "A\xEF\xBF\xBD"
       "B",
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::int64_t origin : {std::int64_t{0}, std::int64_t{64}}) {
      std::vector<std::uint8_t> padded = c.bytes;
      padded.insert(padded.end(), {0xEE, 0xEE});  // bytes after the text are not part of it
      const MemoryArrayReader r(padded, origin);
      std::int64_t n = -1;
      EXPECT_EQ(r.ReadString(origin, n), c.asString);
      EXPECT_EQ(n, c.consumed);
      // Starting from -1 again shows that the counted form sets the count itself. The fixed-width
      // form below adds to it instead.
      n = -1;
      EXPECT_EQ(r.ReadWideChars(origin, n), c.asWideChars);
      EXPECT_EQ(n, c.consumed);
    }
  }
}

TEST(MemoryArrayReaderTest, ReadsFixedWidthTextsIntoARunningCount) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t units;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"first unit NUL", ByteBuilder().FixedText("", 5).Data(), 5, ""},
      {"short text", ByteBuilder().FixedText("ab", 5).Data(), 5, "ab"},
      {"full field without NUL", ByteBuilder().Units(u"abcde").Data(), 5, "abcde"},
      {"text after a NUL is dropped", ByteBuilder().Units(std::u16string(u"a\0cde", 5)).Data(), 5, "a"},
      {"zero width", ByteBuilder().Units(u"x").Data(), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryArrayReader r(c.bytes, 10);
    std::int64_t running = 7;  // added to, never reset
    EXPECT_EQ(r.ReadWideChars(10, running, c.units), c.text);
    // The full field width is added, whatever the length of the text: "ab" in a field of 5 units
    // moves the count from 7 to 17. A width of 0 leaves it at 7.
    EXPECT_EQ(running, 7 + 2 * static_cast<std::int64_t>(c.units));
  }
  // The data is 8 bytes long. Five units would need 10 bytes from position 0, and four units need
  // 8 where only 6 remain from position 2.
  const MemoryArrayReader r(ByteBuilder().Units(u"abcd").Data());
  std::int64_t running = 0;
  EXPECT_THROW((void)r.ReadWideChars(0, running, 5), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadWideChars(2, running, 4), ArgumentOutOfRangeException);
  EXPECT_EQ(running, 0);
}

// Counts read from the data are checked against what remains before anything is allocated,
// and a failed read leaves the caller's count alone.
TEST(MemoryArrayReaderTest, BadTextCountsFail) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Three units need 6 bytes where "ab" supplies 4, and two units need 4 bytes where 3 are left.
  // The last row has only 2 bytes, too few for the count itself.
  const std::vector<Case> cases = {
      {"count 0x7FFFFFFF in 100 bytes", ByteBuilder().I32(0x7FFFFFFF).PadTo(100).Data()},
      {"negative count", ByteBuilder().I32(-1).PadTo(100).Data()},
      {"count one unit too large", ByteBuilder().I32(3).Units(u"ab").Data()},
      {"odd byte short", ByteBuilder().I32(2).Units(u"a").U8('b').Data()},
      {"no room for the count", ByteBuilder().U16(0).Data()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryArrayReader r(c.bytes);
    // The odd starting value would expose a failed read that had already stored a count. All three
    // reads below share it.
    std::int64_t n = 42;
    EXPECT_THROW((void)r.ReadString(0, n), ArgumentOutOfRangeException);
    EXPECT_THROW((void)r.ReadWideChars(0, n), ArgumentOutOfRangeException);
    // Here the leading number counts strings, each of which needs at least 4 bytes for its own
    // count, so the same bytes are too short for a list as well.
    EXPECT_THROW((void)r.ReadStrings(0, n), ArgumentOutOfRangeException);
    EXPECT_EQ(n, 42);
  }
}

TEST(MemoryArrayReaderTest, ReadsStringLists) {
  const auto bytes = ByteBuilder().I32(3).StoredString("a").StoredString("").StoredString("xyz").Data();
  const MemoryArrayReader r(bytes, 5);
  std::int64_t n = 0;
  EXPECT_EQ(r.ReadStrings(5, n), (std::vector<std::string>{"a", "", "xyz"}));
  EXPECT_EQ(n, 4 + 6 + 4 + 10);

  const MemoryArrayReader empty(ByteBuilder().I32(0).Data());
  EXPECT_TRUE(empty.ReadStrings(0, n).empty());
  // The count still held 24 from the list before, so 4 proves that it is replaced and not added
  // to.
  EXPECT_EQ(n, 4);

  // A list whose count promises more strings than could fit, and one whose last string is cut.
  const MemoryArrayReader tooMany(ByteBuilder().I32(1000000).StoredString("a").Data());
  // A million strings take at least 4 million bytes, while only the 6 bytes of one string follow
  // the count.
  EXPECT_THROW((void)tooMany.ReadStrings(0, n), ArgumentOutOfRangeException);
  // The first string is complete, but the second promises 5 units, or 10 bytes, and only 4 are
  // there. The list then fails as a whole and does not return the first string.
  const MemoryArrayReader cut(ByteBuilder().I32(2).StoredString("a").I32(5).Units(u"ab").Data());
  EXPECT_THROW((void)cut.ReadStrings(0, n), ArgumentOutOfRangeException);
}

TEST(MemoryArrayReaderTest, SafeReadLargeDataReturnsWhatExists) {
  struct Case {
    const char* name;
    std::int64_t start;  // relative to the reader's first position
    std::int32_t count;
    std::vector<std::uint8_t> expected;
  };
  // The result is cut to the bytes that exist: 10 bytes from position 7 of 10 give three. Starting
  // at or after the end is no error here, unlike in ReadBytes.
  const std::vector<Case> cases = {
      {"inside", 2, 3, {2, 3, 4}},
      {"up to the end", 6, 4, {6, 7, 8, 9}},
      {"crossing the end", 7, 10, {7, 8, 9}},
      {"at the end", 10, 4, {}},
      {"past the end", 50, 4, {}},
      {"zero count", 3, 0, {}},
  };
  for (std::int64_t origin : {std::int64_t{0}, std::int64_t{100}}) {
    const MemoryArrayReader r(Counting(10), origin);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at origin " + std::to_string(origin));
      EXPECT_EQ(r.SafeReadLargeData(origin + c.start, c.count), c.expected);
    }
    // Only the end of the data is treated leniently; a negative count still fails.
    EXPECT_THROW((void)r.SafeReadLargeData(origin, -1), ArgumentOutOfRangeException);
  }
  // A sub-view ends where its window ends, not where the shared bytes end.
  const MemoryArrayReader parent(Counting(10));
  const auto view = parent.CreateSubView(4, 3);
  // The window covers parent bytes 4 to 6, so two bytes remain from its position 1, although the
  // parent goes on to byte 9.
  EXPECT_EQ(view->SafeReadLargeData(1, 10), (std::vector<std::uint8_t>{5, 6}));
  EXPECT_TRUE(view->SafeReadLargeData(3, 10).empty());
}

TEST(MemoryArrayReaderTest, SubViewsTranslatePositions) {
  const MemoryArrayReader parent(Counting(100));
  // A blob size of 0 means everything up to the end, so this view covers parent bytes 40 to 99.
  const auto view = parent.CreateSubView(40, 0);
  const auto viewOfView = view->CreateSubView(8, 0);
  // Offsets of nested views add up to 40 + 8 = 48, and position 51 is then the parent's last byte,
  // 99.
  for (std::int64_t p : {0, 1, 7, 51}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(viewOfView->ReadByte(p), parent.ReadByte(48 + p));
  }
  EXPECT_EQ(view->ReadInt(0), parent.ReadInt(40));
  EXPECT_TRUE(view->SupportsSubViews());
  EXPECT_EQ(view->StreamId(), "");

  // A parent standing at position 1000: the sub-view's 0 is the parent's dataOffset.
  const MemoryArrayReader shifted(Counting(100), 1000);
  // The offset is given in the parent's own positions, so 1040 is index 40 of the data. The new
  // view does not inherit the 1000.
  const auto shiftedView = shifted.CreateSubView(1040, 20);
  EXPECT_EQ(shiftedView->ReadByte(0), 40);
  EXPECT_EQ(shiftedView->InitialOffset(), 0);
  EXPECT_EQ(shiftedView->Length(), 20);
}

TEST(MemoryArrayReaderTest, SubViewsAreBoundedByTheirBlobSize) {
  const MemoryArrayReader parent(Counting(100));
  struct Case {
    const char* name;
    std::int64_t dataOffset;
    std::int64_t blobSize;
    std::int64_t length;
  };
  const std::vector<Case> cases = {
      {"inside", 40, 10, 10},
      {"rest of the data", 40, 0, 60},
      {"negative size takes the rest", 40, -5, 60},
      {"size beyond the end is cut", 90, 50, 10},
      {"empty view at the end", 100, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto view = parent.CreateSubView(c.dataOffset, c.blobSize);
    EXPECT_EQ(view->Length(), c.length);
    // The empty view has no last byte to compare, but the failing reads below still apply to it.
    if (c.length > 0) {
      EXPECT_EQ(view->ReadByte(c.length - 1), parent.ReadByte(c.dataOffset + c.length - 1));
    }
    EXPECT_THROW((void)view->ReadByte(c.length), ArgumentOutOfRangeException);
    EXPECT_THROW((void)view->ReadByte(-1), ArgumentOutOfRangeException);  // nothing before its window
  }
  // Sub-views of sub-views stay inside the outer window.
  const auto outer = parent.CreateSubView(10, 20);
  // The outer window has 20 bytes, so from its position 15 only 5 are left, even though the parent
  // holds many more.
  EXPECT_EQ(outer->CreateSubView(15, 100)->Length(), 5);
  // An offset of 100 is still accepted as an empty view at the end; 101 is the first one that
  // fails.
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{101}, kMax, kMin}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW((void)parent.CreateSubView(bad, 4), ArgumentOutOfRangeException);
  }
  EXPECT_THROW((void)outer->CreateSubView(21, 1), ArgumentOutOfRangeException);
}

TEST(MemoryArrayReaderTest, SubViewsShareTheBytes) {
  const MemoryArrayReader parent(Counting(16));
  const auto view = parent.CreateSubView(8, 4);
  // A write through the view changes the bytes that the parent reads, even though the parent is
  // declared const. View position 0 is parent position 8.
  view->WriteInt(0, 0x11223344);
  EXPECT_EQ(parent.ReadInt(8), 0x11223344);
  EXPECT_THROW((void)view->WriteInt(2, 1), ArgumentOutOfRangeException);  // would cross its window
  // Byte 12 is the first one after the window, and the refused write would have changed it.
  EXPECT_EQ(parent.ReadByte(12), 12);
}

TEST(MemoryArrayReaderTest, SubViewsOutliveTheirParent) {
  std::shared_ptr<Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor> view;
  {
    const MemoryArrayReader parent(Counting(16));
    // The view outlives the block in which the parent exists, so it must own a share of the bytes
    // and not refer to the parent.
    view = parent.CreateSubView(4, 4);
  }
  EXPECT_EQ(view->ReadInt(0), 0x07060504);
}

TEST(MemoryArrayReaderTest, ReadsRecordsAndRecordArrays) {
  const TrayStruct a{3, true, 2.5, "Left"};
  const TrayStruct b{-1, false, 0.0, "R"};
  ByteBuilder bytes;
  bytes.U32(0xCCCCCCCC);  // something before the records
  // "Left" fills all four units with no NUL after it and is still read back whole. The offsets
  // that follow from this layout are 4 for the single record, 28 for the array count and 32 for
  // the first array element.
  bytes.I32(3).Bool32(true).F64(2.5).FixedText("Left", 4);
  bytes.I32(2);
  bytes.I32(3).Bool32(true).F64(2.5).FixedText("Left", 4);
  bytes.I32(-1).Bool32(false).F64(0.0).FixedText("R", 4);
  bytes.U32(0xDDDDDDDD);
  for (std::int64_t origin : {std::int64_t{0}, std::int64_t{300}}) {
    SCOPED_TRACE(origin);
    const MemoryArrayReader r(bytes.Data(), origin);
    std::int64_t n = 0;
    EXPECT_EQ(r.ReadStructure<TrayStruct>(origin + 4, n), a);
    EXPECT_EQ(n, 24);
    EXPECT_EQ(r.ReadSimpleStructure<TrayStruct>(origin + 4), a);
    // A 32-bit number as second argument is the size of the stored block, not a count to fill in.
    // It may be larger than the 24-byte record.
    EXPECT_EQ(r.ReadStructure<TrayStruct>(origin + 4, std::int32_t{28}), a);  // the 4 bytes after are ignored
    EXPECT_EQ(r.ReadStructArray<TrayStruct>(origin + 28, n), (std::vector<TrayStruct>{a, b}));
    EXPECT_EQ(n, 4 + 2 * 24);
    EXPECT_EQ(r.ReadSimpleStructureArray<TrayStruct>(origin + 32, 2), (std::vector<TrayStruct>{a, b}));
    EXPECT_TRUE(r.ReadSimpleStructureArray<TrayStruct>(origin + 32, 0).empty());
    // ReadStructArray reads its count at the same translated index as ReadInt.
    EXPECT_EQ(r.ReadInt(origin + 28), 2);
    EXPECT_EQ(MemoryArrayReader::ConvertBytesToStructure<TrayStruct>(r.ReadBytes(origin + 4, 24)), a);
  }
}

TEST(MemoryArrayReaderTest, RecordReadsFailCleanly) {
  ByteBuilder bytes;
  bytes.I32(3).Bool32(true).F64(2.5).FixedText("Left", 4);  // one 24-byte record
  const MemoryArrayReader r(bytes.Data());
  std::int64_t n = 99;
  // From position 1 only 23 of the 24 bytes remain.
  EXPECT_THROW((void)r.ReadStructure<TrayStruct>(1, n), ArgumentOutOfRangeException);
  EXPECT_EQ(n, 99);
  // The two failures differ: a block size too small for the record is a wrong argument, while a
  // block that runs past the data is a range error.
  EXPECT_THROW((void)r.ReadStructure<TrayStruct>(0, std::int32_t{23}), ArgumentException);  // below the record size
  EXPECT_THROW((void)r.ReadStructure<TrayStruct>(0, std::int32_t{25}), ArgumentOutOfRangeException);  // block cut
  EXPECT_THROW((void)r.ReadSimpleStructureArray<TrayStruct>(0, 2), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadSimpleStructureArray<TrayStruct>(0, -1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)MemoryArrayReader::ConvertBytesToStructure<TrayStruct>(r.ReadBytes(0, 23)), ArgumentException);

  const MemoryArrayReader counted(ByteBuilder().I32(0x7FFFFFFF).Append(bytes).Data());
  EXPECT_THROW((void)counted.ReadStructArray<TrayStruct>(0, n), ArgumentOutOfRangeException);
  const MemoryArrayReader negative(ByteBuilder().I32(-2).Append(bytes).Data());
  EXPECT_THROW((void)negative.ReadStructArray<TrayStruct>(0, n), ArgumentOutOfRangeException);
  const MemoryArrayReader none(ByteBuilder().I32(0).Data());
  EXPECT_TRUE(none.ReadStructArray<TrayStruct>(0, n).empty());
  // A list of no records consumes just its 4-byte count, which replaces the 99 kept through the
  // failed reads.
  EXPECT_EQ(n, 4);
}

TEST(MemoryArrayReaderTest, WidensOlderLayoutsWithZeroFilledTails) {
  // The stored bytes of the older layout are followed by bytes that must not leak in.
  const auto bytes = ByteBuilder().I32(5).Bool32(true).F64(9.5).Units(u"ZZZZ").Data();
  struct Case {
    std::int32_t oldSize;
    TrayStruct expected;
  };
  // The old size decides how many stored bytes are taken, and the rest of the record is zero. With
  // 20, the two header fields, the double and two of the four text units are taken, giving "ZZ".
  // With 4, only the integer survives, although a true and 9.5 follow it in the data.
  const std::vector<Case> cases = {
      {0, TrayStruct{}},
      {4, TrayStruct{5, false, 0.0, ""}},
      {8, TrayStruct{5, true, 0.0, ""}},
      {16, TrayStruct{5, true, 9.5, ""}},
      {20, TrayStruct{5, true, 9.5, "ZZ"}},
      {24, TrayStruct{5, true, 9.5, "ZZZZ"}},
  };
  for (std::int64_t origin : {std::int64_t{0}, std::int64_t{-50}, std::int64_t{4096}}) {
    const MemoryArrayReader r(bytes, origin);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.oldSize) + " at origin " + std::to_string(origin));
      EXPECT_EQ(r.ReadPreviousRevisionAndConvert<TrayStruct>(origin, c.oldSize), c.expected);
    }
  }
  const MemoryArrayReader r(bytes);
  // An old layout larger than the 24-byte record cannot be widened into it. The last check fails
  // for another reason: 16 bytes from position 12 would end at 28.
  EXPECT_THROW((void)r.ReadPreviousRevisionAndConvert<TrayStruct>(0, 25), ArgumentException);
  EXPECT_THROW((void)r.ReadPreviousRevisionAndConvert<TrayStruct>(0, -1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadPreviousRevisionAndConvert<TrayStruct>(12, 16), ArgumentOutOfRangeException);
}

TEST(MemoryArrayReaderTest, DescribesItself) {
  const MemoryArrayReader r(Counting(3), 12);
  EXPECT_FALSE(r.PreferLargeReads());
  EXPECT_TRUE(r.SupportsSubViews());
  EXPECT_EQ(r.StreamId(), "");
  EXPECT_EQ(r.Data().size(), 3u);
  EXPECT_EQ(r.BytesAvailable(12), 3);
  EXPECT_EQ(r.BytesAvailable(14), 1);
  EXPECT_EQ(r.BytesAvailable(15), 0);
  EXPECT_EQ(r.BytesAvailable(11), 0);
  // Positions before the start have nothing available, and the smallest one must give 0 too,
  // although subtracting the offset of 12 from it would overflow.
  EXPECT_EQ(r.BytesAvailable(kMin), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
