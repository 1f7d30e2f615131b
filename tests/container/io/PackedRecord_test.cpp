/*
 * Checks how packed records turn into bytes and back, using a local 48-byte record that nests a
 * 24-byte one. Compile-time checks settle which types count as records. The tests then decode a
 * hand-built block and encode it again, try fixed-width text at its limits, encode into blocks
 * larger and smaller than the record, and read and write across the end of an 8-byte buffer.
 */
#include "container/io/PackedRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "tests/container/io/SampleRecord.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::ArgumentException;
using Corvane::Data::IndexOutOfRangeException;
namespace FileIoStructs = Corvane::Mirevo::FileIoStructs;

// A record with a nested record, an inline array and narrow booleans.
struct RackStruct {
  // The fields fill the record without gaps: 2 + 1 + 1 + 12 + 24 + 8 = 48. A change to one width
  // shifts each later offset, in Decode and Encode alike.
  static constexpr std::size_t kSize = 48;
  std::uint16_t Slots = 0;                 // offset 0
  bool Cooled = false;                     // offset 2, 8-bit boolean
  bool Shaken = false;                     // offset 3, 8-bit boolean
  std::array<std::int32_t, 3> Racks{};     // offset 4
  TrayStruct Tray;                         // offset 16
  std::int64_t Stamp = 0;                  // offset 40

  // The decoder takes its bound from kSize, not from the caller, so bytes must point to at least
  // 48 readable bytes.
  static RackStruct Decode(const std::uint8_t* bytes) {
    const FileIoStructs::PackedDecoder in(bytes, kSize);
    RackStruct r;
    r.Slots = in.Get<std::uint16_t>(0);
    r.Cooled = in.Bool8(2);
    r.Shaken = in.Bool8(3);
    r.Racks = in.Array<std::int32_t, 3>(4);
    r.Tray = in.Record<TrayStruct>(16);
    r.Stamp = in.Get<std::int64_t>(40);
    return r;
  }
  // Must use the same offsets and widths as Decode, or the round trip in the first test breaks.
  void Encode(std::uint8_t* out) const {
    FileIoStructs::PackedEncoder o(out, kSize);
    o.Put<std::uint16_t>(0, Slots);
    o.Bool8(2, Cooled);
    o.Bool8(3, Shaken);
    o.Array<std::int32_t, 3>(4, Racks);
    o.Record(16, Tray);
    o.Put<std::int64_t>(40, Stamp);
  }
  bool operator==(const RackStruct&) const = default;
};

static_assert(FileIoStructs::EncodablePackedRecord<TrayStruct>);
static_assert(FileIoStructs::EncodablePackedRecord<RackStruct>);
static_assert(FileIoStructs::PackedLayout<TrayStruct1>);
static_assert(!FileIoStructs::PackedRecord<TrayStruct1>);

TEST(PackedRecordTest, DecodesFieldsAtTheirOffsets) {
  // The nested boolean is stored as 0x100, whose low byte is zero, so a decoder that looked at
  // that byte alone would give false.
  const auto bytes = ByteBuilder()
                         .U16(12).U8(1).U8(0)
                         .I32(-1).I32(2).I32(3)
                         .I32(4).U32(0x100).F64(0.125).FixedText("ab", 4)
                         .I64(-1234567890123)
                         .Data();
  ASSERT_EQ(bytes.size(), RackStruct::kSize);
  const RackStruct r = FileIoStructs::DecodeRecord<RackStruct>(bytes);
  EXPECT_EQ(r.Slots, 12);
  EXPECT_TRUE(r.Cooled);
  EXPECT_FALSE(r.Shaken);
  EXPECT_EQ(r.Racks, (std::array<std::int32_t, 3>{-1, 2, 3}));
  EXPECT_EQ(r.Tray, (TrayStruct{4, true, 0.125, "ab"}));  // any non-zero boolean is true
  EXPECT_EQ(r.Stamp, -1234567890123);
  // Offset 20 is the tray's start at 16 plus its 4-byte integer.
  EXPECT_EQ(FileIoStructs::EncodeRecord(r), ByteBuilder().Bytes(bytes).PatchU32(20, 1).Data());  // written back as 1
}

TEST(PackedRecordTest, FixedTextFieldsCutAtNulAndKeepRoomForOne) {
  struct Case {
    const char* name;
    std::u16string stored;  // the 4 units of the field
    std::string decoded;
    std::u16string reencoded;
  };
  // The explicit length 4 keeps the NULs inside the literals, which would otherwise end the string
  // early. Decoding may use all 4 units, but encoding writes at most 3 and a NUL, so "abcd" comes
  // back as "abc". In the surrogate case one half would still fit as the third unit, yet both go.
  const std::vector<Case> cases = {
      {"empty", std::u16string(4, u'\0'), "", std::u16string(4, u'\0')},
      {"short", std::u16string(u"ab\0\0", 4), "ab", std::u16string(u"ab\0\0", 4)},
      {"full without NUL", u"abcd", "abcd", std::u16string(u"abc\0", 4)},
      {"text after NUL ignored", std::u16string(u"a\0cd", 4), "a", std::u16string(u"a\0\0\0", 4)},
      // A pair that would be split by the cut is dropped whole rather than halved.
      {"surrogate pair at the cut", std::u16string{u'a', u'b', char16_t(0xD83D), char16_t(0xDE00)}, "ab😀",
       std::u16string(u"ab\0\0", 4)},
      {"unpaired surrogate", std::u16string{char16_t(0xDC00), u'x', 0, 0}, "\xEF\xBF\xBDx",
       std::u16string{char16_t(0xFFFD), u'x', 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = ByteBuilder().I32(1).Bool32(false).F64(0).Units(c.stored).Data();
    const TrayStruct t = FileIoStructs::DecodeRecord<TrayStruct>(bytes);
    EXPECT_EQ(t.Name, c.decoded);
    EXPECT_EQ(FileIoStructs::EncodeRecord(t), ByteBuilder().I32(1).Bool32(false).F64(0).Units(c.reencoded).Data());
  }
}

TEST(PackedRecordTest, EncodesIntoAZeroFilledBlockOfAnySize) {
  const TrayStruct t{1, true, 2.0, "x"};
  const auto block = FileIoStructs::EncodeRecord(t, 32);
  ASSERT_EQ(block.size(), 32u);
  EXPECT_EQ(block, ByteBuilder().I32(1).Bool32(true).F64(2.0).FixedText("x", 4).Zeros(8).Data());
  // The record needs 4 + 4 + 8 + 4 * 2 = 24 bytes, so 23 is the largest size that must fail.
  EXPECT_THROW((void)FileIoStructs::EncodeRecord(t, 23), ArgumentException);
  EXPECT_THROW((void)FileIoStructs::DecodeRecord<TrayStruct>(std::vector<std::uint8_t>(23)), ArgumentException);
}

// A layout mistake (a field crossing the record's end) fails instead of touching other memory.
TEST(PackedRecordTest, FieldsOutsideTheRecordFail) {
  std::array<std::uint8_t, 8> bytes{};
  const FileIoStructs::PackedDecoder in(bytes.data(), bytes.size());
  EXPECT_THROW((void)in.Get<std::int32_t>(5), IndexOutOfRangeException);
  EXPECT_THROW((void)in.Get<double>(1), IndexOutOfRangeException);
  EXPECT_THROW((void)(in.Array<std::int32_t, 3>(0)), IndexOutOfRangeException);
  EXPECT_THROW((void)in.FixedText(4, 3), IndexOutOfRangeException);
  // At two bytes a unit this is SIZE_MAX - 1 bytes, close to where size arithmetic would wrap.
  EXPECT_THROW((void)in.FixedText(0, SIZE_MAX / 2), IndexOutOfRangeException);
  EXPECT_THROW((void)in.Record<TrayStruct>(0), IndexOutOfRangeException);
  // Bytes 4 to 7 end exactly at the record's end, which is allowed; the same read at offset 5
  // would need a ninth byte.
  EXPECT_EQ(in.Get<std::int32_t>(4), 0);
  FileIoStructs::PackedEncoder out(bytes.data(), bytes.size());
  EXPECT_THROW(out.Put<std::int64_t>(1, 1), IndexOutOfRangeException);
  EXPECT_THROW(out.FixedText(6, 2, "a"), IndexOutOfRangeException);
  // Both rejected writes carried non-zero data, so an all-zero buffer shows that nothing was
  // written before the range check threw.
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{}));
}

}  // namespace
}  // namespace VelmorPexton::Testing
