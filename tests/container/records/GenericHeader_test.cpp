/*
 * Checks how a binary header of typed items becomes a record layout, and how a row of values is
 * packed with that layout. Header bytes, written out by hand or by a builder, go through a memory
 * reader into Load, which yields items whose types and stored numbers decide sizes, offsets and
 * the total. Packing then converts one value per item, in item order, to that item's type and
 * width. Inconsistent or cut-off headers must raise an exception, and items added by hand must
 * produce a layout by the same rules as loaded ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/records/DataSizes.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::DataDescriptor;
using DataModel::DataDescriptors;
using FileIoStructs::DataTypes;
using VelmorPexton::Corvane::Data::DynamicValue;

// The two-item header of the format description: Double "Temp" (2 places), TrueFalse "On".
const std::vector<std::uint8_t> kTempOnHeader = {
    0x02, 0x00, 0x00, 0x00,                                                                          // count
    0x0B, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'T', 0, 'e', 0, 'm', 0, 'p', 0,  // Temp
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'O', 0, 'n', 0};                // On

// The reader ends with this function, so whatever a test asks of the returned header must come
// from the header itself. The byte count from Load is passed on only when the caller supplies
// consumed.
DataDescriptors LoadHeader(const std::vector<std::uint8_t>& bytes, std::int64_t* consumed = nullptr) {
  const Readers::MemoryArrayReader reader(bytes);
  DataDescriptors header;
  const auto n = header.Load(reader, 0, 66);
  if (consumed != nullptr) *consumed = n;
  return header;
}

TEST(GenericHeaderTest, WorkedExampleLoadsAndPacksItsRecord) {
  // The count takes 4 bytes. An item takes 12 bytes for type, stored number and label length, then
  // two bytes per label character: 12 + 8 = 20 for Temp and 12 + 4 = 16 for On, so 4 + 20 + 16 =
  // 40.
  ASSERT_EQ(kTempOnHeader.size(), 40u);
  std::int64_t consumed = 0;
  const auto header = LoadHeader(kTempOnHeader, &consumed);
  EXPECT_EQ(consumed, 40);
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[0].Label(), "Temp");
  EXPECT_EQ(header[0].DataType(), DataTypes::Double);
  EXPECT_EQ(header[0].LengthOrPrecision(), 2);
  EXPECT_EQ(header[1].Label(), "On");
  EXPECT_THAT(header.FieldOffset(), ::testing::ElementsAre(0, 8));
  EXPECT_THAT(header.AllValid(), ::testing::ElementsAre(true, true));
  EXPECT_EQ(header.TotalDataSize(), 9);
  EXPECT_EQ(header.CalcBufferSize(), 9);
  // As a double, 40.25 is 0x4044200000000000, written low byte first into bytes 0 to 7. The flag
  // follows at offset 8 without padding.
  EXPECT_THAT(header.ConvertDataEntryToByteArray({40.25, true}),
              ::testing::ElementsAre(0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x44, 0x40, 0x01));
}

TEST(GenericHeaderTest, DescriptorDerivesPrecisionNotationAndSize) {
  struct Case {
    DataTypes type;
    std::uint32_t stored;
    std::int32_t lengthOrPrecision;
    bool scientific;
    std::int32_t itemSize;
  };
  // For Float and Double the low 16 bits of the stored number give the decimals, and a nonzero
  // upper half selects scientific notation: 0x10003 is 3 places with an exponent. For text the
  // number is a width in characters, so 20 wide characters take 40 bytes. Long and Empty report 0
  // even when a number is stored.
  const Case cases[] = {
      {DataTypes::Float, 0x10003, 3, true, 4},     {DataTypes::Float, 3, 3, false, 4},
      {DataTypes::Float, 0x10000, 0, true, 4},     {DataTypes::Double, 0x20005, 5, true, 8},
      {DataTypes::WideCharString, 20, 20, false, 40}, {DataTypes::CharString, 20, 20, false, 20},
      {DataTypes::Empty, 7, 0, false, 0},          {DataTypes::Long, 0x10003, 0, false, 4},
      {DataTypes::CharString, 1, 1, false, 1},     {DataTypes::UnsignedShort, 0, 0, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const DataDescriptor d("x", c.type, c.stored);
    EXPECT_EQ(d.LengthOrPrecision(), c.lengthOrPrecision);
    EXPECT_EQ(d.IsScientificNotation(), c.scientific);
    EXPECT_EQ(d.ItemSize(), c.itemSize);
    // Deriving the precision must not alter the raw item: a Long stored with 0x10003 reports 0
    // above but still hands back 0x10003 here.
    EXPECT_EQ(d.GetInternalGenericDataItemStruct().StringLengthOrPrecision, c.stored);
  }
}

TEST(GenericHeaderTest, FieldOffsetsFollowItemSizesAndLabelsShareTheNextOffset) {
  GenericHeaderBuilder b;
  b.Add(kChar, 0, "c").Add(kShort, 0, "s").Add(kEmpty, 0, "heading").Add(kDouble, 2, "d").Add(kCharString, 5, "t");
  const auto header = LoadHeader(b.Build().Data());
  // Offsets are running sums of the sizes, without alignment: 0, 0 + 1 = 1, 1 + 2 = 3. The heading
  // has size 0, so the double also starts at 3, the text at 3 + 8 = 11, and the record ends at 11
  // + 5 = 16. An offset therefore does not identify one item.
  EXPECT_THAT(header.FieldOffset(), ::testing::ElementsAre(0, 1, 3, 3, 11));
  EXPECT_EQ(header.TotalDataSize(), 16);
  EXPECT_EQ(header[2].ItemSize(), 0);
}

TEST(GenericHeaderTest, EmptyHeaderConsumesFourBytes) {
  std::int64_t consumed = 0;
  const auto header = LoadHeader(GenericHeaderBuilder().Build().Data(), &consumed);
  EXPECT_EQ(consumed, 4);
  EXPECT_TRUE(header.empty());
  EXPECT_EQ(header.TotalDataSize(), 0);
}

TEST(GenericHeaderTest, InconsistentHeadersFailBeforeAnythingIsKept) {
  using VelmorPexton::Corvane::Data::Exception;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;  // substring
  };
  // The last two cases fail on arithmetic, not on the type. 0x80000000 wide characters would need
  // 4 GiB for one item. Two texts of 0x7FFFFFF0 bytes each fit a signed 32-bit size alone, but
  // their sum of 4294967264 does not.
  const Case cases[] = {
      {"negative count", GenericHeaderBuilder().ForceCount(-1).Build().Data(), "negative item count"},
      {"count beyond the data", GenericHeaderBuilder().Add(kLong, 0, "a").ForceCount(0x7FFFFFFF).Build().Data(),
       "more than the"},
      {"unknown type", GenericHeaderBuilder().Add(99, 0, "a").Build().Data(),
       "Error calculating size for 99. Count = 1. Index was outside the bounds of the array."},
      {"end-of-list type", GenericHeaderBuilder().Add(14, 0, "a").Build().Data(),
       "Error calculating size for EndOfDataType. Count = 1."},
      {"negative type", GenericHeaderBuilder().Add(-3, 0, "a").Build().Data(), "Error calculating size for -3."},
      {"text wider than 2 GiB", GenericHeaderBuilder().Add(kWideCharString, 0x80000000u, "w").Build().Data(),
       "Error calculating size for WideCharString. Count = 2147483648."},
      {"records past 2 GiB",
       GenericHeaderBuilder().Add(kCharString, 0x7FFFFFF0u, "a").Add(kCharString, 0x7FFFFFF0u, "b").Build().Data(),
       "would be larger than 2147483647 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Readers::MemoryArrayReader reader(c.bytes);
    DataDescriptors header;
    try {
      header.Load(reader, 0, 66);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
    // The target must stay empty even where an early item was good by itself, as with the first of
    // the two huge texts.
    EXPECT_TRUE(header.empty());
  }
}

TEST(GenericHeaderTest, EveryTruncationFailsCleanly) {
  GenericHeaderBuilder b;
  b.Number(kDouble, "Temperature", 2).Add(kWideCharString, 8, "Name").Add(kYesNo, 0, "Ready");
  const auto full = b.Build();
  // Cuts the header after every possible byte, from no bytes at all to one byte short, so the
  // count, the fixed fields and the labels are each broken off at some point.
  for (std::size_t n = 0; n < full.Size(); ++n) {
    SCOPED_TRACE(n);
    const Readers::MemoryArrayReader reader(full.Prefix(n));
    DataDescriptors header;
    EXPECT_THROW(header.Load(reader, 0, 66), VelmorPexton::Corvane::Data::Exception);
  }
  // The uncut bytes must load, which shows that the failures above come from the missing tail and
  // not from the header's content.
  std::int64_t consumed = 0;
  EXPECT_EQ(LoadHeader(full.Data(), &consumed).size(), 3u);
  EXPECT_EQ(consumed, static_cast<std::int64_t>(full.Size()));
}

TEST(GenericHeaderTest, ReadAheadGivesTheSameHeaderEvenForLongLabels) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, std::string(600, 'L')).Number(kFloat, "f", 3, true).Add(kCharString, 12, "short");
  ByteBuilder bytes;
  // Ten bytes before the header and three after it make a wrong start or an overrun visible in the
  // consumed count, which a header filling the whole buffer could hide.
  bytes.Zeros(10).Append(b.Build()).Zeros(3);
  const Readers::MemoryArrayReader direct(bytes.Data());
  const LargeReadsReader large(bytes.Data());
  DataDescriptors a;
  DataDescriptors c;
  const auto consumedDirect = a.Load(direct, 10, 66);
  const auto consumedLarge = c.Load(large, 10, 66);
  EXPECT_EQ(consumedDirect, consumedLarge);
  // The loop below indexes both headers up to the size of the first, so a mismatch has to end the
  // test here.
  ASSERT_EQ(a.size(), c.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Label(), c[i].Label());
    EXPECT_EQ(a[i].ItemSize(), c[i].ItemSize());
  }
  EXPECT_EQ(a.FieldOffset(), c.FieldOffset());
}

TEST(GenericHeaderTest, AddItemBuildsTheLayoutWithinItsCapacity) {
  DataDescriptors header(3);
  header.AddItem(DataDescriptor("c", DataTypes::Char, 0));
  header.AddItem(DataDescriptor("s", DataTypes::Short, 0));
  header.AddItem(DataDescriptor("x", DataTypes::CharString, 5));
  EXPECT_THAT(header.FieldOffset(), ::testing::ElementsAre(0, 1, 3));
  EXPECT_EQ(header.TotalDataSize(), 8);
  // The constructor argument is a hard limit: the fourth item is refused, and the three already
  // added stay in place.
  EXPECT_THROW(header.AddItem(DataDescriptor("y", DataTypes::Long, 0)),
               VelmorPexton::Corvane::Data::IndexOutOfRangeException);
  EXPECT_EQ(header.size(), 3u);
}

DataDescriptors OneItem(DataTypes type, std::uint32_t width = 0) {
  DataDescriptors header(1);
  header.AddItem(DataDescriptor("v", type, width));
  return header;
}

TEST(GenericHeaderTest, PackingConvertsEachType) {
  struct Case {
    const char* name;
    DataTypes type;
    std::uint32_t width;
    DynamicValue value;
    std::vector<std::uint8_t> bytes;
  };
  // Integers are cut, not range checked, for Short and UnsignedChar: 70000 is 0x11170, so 0x1170
  // remains, and 300 is 0x12C, so 0x2C remains. Text that fills its width gets no terminator. A
  // non-ASCII character becomes one question mark however many UTF-8 bytes it has, so the two- and
  // four-byte sequences give two marks.
  const Case cases[] = {
      {"text cut to its width, no NUL", DataTypes::CharString, 5, std::string("abcdefgh"), {'a', 'b', 'c', 'd', 'e'}},
      {"short text zero padded", DataTypes::CharString, 5, std::string("ab"), {'a', 'b', 0, 0, 0}},
      {"non-ASCII becomes ?", DataTypes::CharString, 4, std::string("a\xC3\xA9\xF0\x9F\x98\x80"), {'a', '?', '?', 0}},
      {"wide text", DataTypes::WideCharString, 3, std::string("hi"), {'h', 0, 'i', 0, 0, 0}},
      {"wide text cut", DataTypes::WideCharString, 1, std::string("hi"), {'h', 0}},
      {"short keeps the low bytes", DataTypes::Short, 0, std::int32_t{70000}, {0x70, 0x11}},
      {"unsigned char keeps the low byte", DataTypes::UnsignedChar, 0, std::int32_t{300}, {0x2C}},
      {"long from text", DataTypes::Long, 0, std::string("-2"), {0xFE, 0xFF, 0xFF, 0xFF}},
      {"long rounds halves to even", DataTypes::Long, 0, 2.5, {2, 0, 0, 0}},
      {"flag from bool", DataTypes::TrueFalse, 0, true, {1}},
      {"char from number", DataTypes::Char, 0, std::int32_t{200}, {200}},
      {"float rounds to binary32", DataTypes::Float, 0, 0.1, {0xCD, 0xCC, 0xCC, 0x3D}},
      {"double from float", DataTypes::Double, 0, 1.5f, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OneItem(c.type, c.width).ConvertDataEntryToByteArray({c.value}), c.bytes);
  }
}

TEST(GenericHeaderTest, PackingFailures) {
  using namespace VelmorPexton::Corvane::Data;
  // Three billion would fit 32 unsigned bits, yet it is expected to overflow, from a double as
  // well as from an unsigned integer.
  EXPECT_THROW(OneItem(DataTypes::UnsignedLong).ConvertDataEntryToByteArray({3'000'000'000.0}),
               OverflowException);
  EXPECT_THROW(OneItem(DataTypes::UnsignedLong).ConvertDataEntryToByteArray({std::uint32_t{3'000'000'000u}}),
               OverflowException);
  EXPECT_THROW(OneItem(DataTypes::Char).ConvertDataEntryToByteArray({std::int32_t{-1}}), OverflowException);
  EXPECT_THROW(OneItem(DataTypes::Long).ConvertDataEntryToByteArray({std::string("abc")}), FormatException);
  EXPECT_THROW(OneItem(DataTypes::CharString, 4).ConvertDataEntryToByteArray({3.0}), InvalidCastException);
  // The row must hold exactly one value per item, so two values for a single item are refused with
  // the parameter named in the exception.
  try {
    OneItem(DataTypes::Long).ConvertDataEntryToByteArray({std::int32_t{1}, std::int32_t{2}});
    ADD_FAILURE();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "The number of log entries do not match the header definitions");
    EXPECT_EQ(e.ParamName(), "data");
  }
  // No items and no values do match in number, so the result is an empty record and no error.
  EXPECT_TRUE(DataDescriptors().ConvertDataEntryToByteArray({}).empty());
}

TEST(GenericHeaderTest, SizesTable) {
  const auto& sizes = FileIoStructs::DataSizes::Instance();
  EXPECT_EQ(&sizes, &FileIoStructs::DataSizes::Instance());
  // The second argument multiplies the unit size: 20 units of type 13 at two bytes give 40, while
  // type 0 stays at 0 for any of its 5 units. Type 14 already lies past the table.
  EXPECT_EQ(sizes.SizeInByes(13, 20), 40);
  EXPECT_EQ(sizes.SizeInByes(11, 1), 8);
  EXPECT_EQ(sizes.SizeInByes(0, 5), 0);
  EXPECT_THROW(sizes.SizeInByes(14, 1), VelmorPexton::Corvane::Data::IndexOutOfRangeException);
}

}  // namespace
