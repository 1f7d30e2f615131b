/*
 * Tests how binary records become typed values and display texts under a header that describes
 * their items. The builders lay out header and record bytes; Header loads the descriptors, and
 * Decoder joins them to a reader over the record. A blob holds just the position of its record and
 * does its decoding through the decoder passed to each call. Most comparisons go through Texts,
 * which flattens the decoded pairs to "label=value" strings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "container/DataDescriptors.h"
#include "container/GenericValue.h"
#include "container/LabelValueBlob.h"
#include "container/LogDecoder.h"
#include "container/MemoryArrayReader.h"
#include "data/Exceptions.h"
#include "platform/Culture.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::CachedLabelValueBlob;
using DataModel::DataDescriptor;
using DataModel::DataDescriptors;
using DataModel::GenericValue;
using DataModel::LabelValueBlob;
using DataModel::LabelValuePair;
using DataModel::LogDecoder;
using FileIoStructs::DataTypes;
using VelmorPexton::Corvane::Data::DynamicValue;

// Serializes the header and loads it back, so the tests use descriptors read from bytes. Those
// bytes and their reader end with this call, and the result must stand without them.
std::shared_ptr<DataDescriptors> Header(const GenericHeaderBuilder& b) {
  const auto bytes = b.Build().Take();
  const Readers::MemoryArrayReader reader(bytes);
  auto header = std::make_shared<DataDescriptors>();
  header->Load(reader, 0, 66);
  return header;
}

// With the default initial offset of 0, a blob's position is simply an index into `records`.
LogDecoder Decoder(const GenericHeaderBuilder& b, std::vector<std::uint8_t> records, std::int64_t initialOffset = 0) {
  return LogDecoder(std::make_shared<Readers::MemoryArrayReader>(std::move(records), initialOffset), Header(b));
}

// Uses the default ToString, so numbers appear in their formatted form.
std::vector<std::string> Texts(const std::vector<LabelValuePair>& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.Label() + "=" + p.Value().ToString());
  return out;
}

// The values sit where a wrong width or sign would show: 65000 does not fit a signed 16-bit
// integer, nor 4000000000 a signed 32-bit one.
TEST(GenericRecord, TypedAndDisplayValuesOfEveryType) {
  GenericHeaderBuilder b;
  b.Add(kEmpty, 0, "heading")
      .Add(kChar, 0, "char")
      .Add(kTrueFalse, 0, "tf")
      .Add(kYesNo, 0, "yn")
      .Add(kOnOff, 0, "oo")
      .Add(kUnsignedChar, 0, "uc")
      .Add(kShort, 0, "s")
      .Add(kUnsignedShort, 0, "us")
      .Add(kLong, 0, "l")
      .Add(kUnsignedLong, 0, "ul")
      .Number(kFloat, "f", 2)
      .Number(kDouble, "d", 3, true)
      .Add(kCharString, 8, "cs")
      .Add(kWideCharString, 4, "ws");
  GenericRecordBuilder r(b);
  // The first argument is the item's index in the header. Item 0 is a heading without data and is
  // left out. Item 3 stores 2 to show that a yes/no value other than 1 also reads as true.
  r.U8(1, 0xFF).U8(2, 0).U8(3, 2).U8(4, 1).U8(5, 200).I16(6, -12).U16(7, 65000).I32(8, -7).U32(9, 4000000000u);
  // The bytes after the NUL must not reach the text, so item 12 reads "AB".
  r.F32(10, 3.14159f).F64(11, 12345.678).Raw(12, {'A', 'B', 0, 'C', 'D'}).Wide(13, "x\xC3\xA9");
  const auto decoder = Decoder(b, r.Bytes());
  const LabelValueBlob blob(0);

  const auto values = blob.GetAllValues(&decoder);
  ASSERT_EQ(values.size(), 14u);
  // A heading keeps its place in the list as an empty value, so list positions match header
  // indexes.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(values[0]));
  // The byte 0xFF is -1 as a typed value, yet its display text below is "255".
  EXPECT_EQ(std::get<std::int8_t>(values[1]), -1);
  EXPECT_EQ(std::get<bool>(values[2]), false);
  EXPECT_EQ(std::get<bool>(values[3]), true);
  EXPECT_EQ(std::get<std::uint8_t>(values[5]), 200);
  EXPECT_EQ(std::get<std::int16_t>(values[6]), -12);
  EXPECT_EQ(std::get<std::uint16_t>(values[7]), 65000);
  EXPECT_EQ(std::get<std::int32_t>(values[8]), -7);
  EXPECT_EQ(std::get<std::uint32_t>(values[9]), 4000000000u);
  EXPECT_EQ(std::get<float>(values[10]), 3.14159f);
  EXPECT_EQ(std::get<double>(values[11]), 12345.678);
  EXPECT_EQ(std::get<std::string>(values[12]), "AB");
  EXPECT_EQ(std::get<std::string>(values[13]), "x\xC3\xA9");
  EXPECT_EQ(std::get<std::int16_t>(blob.GetValueAt(&decoder, 6)), -12);
  // With 14 items, index 14 is the first one out of range.
  EXPECT_THROW(blob.GetValueAt(&decoder, 14), VelmorPexton::Corvane::Data::IndexOutOfRangeException);

  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&decoder, false)),
              ::testing::ElementsAre("heading=", "char=255", "tf=False", "yn=Yes", "oo=On", "uc=200", "s=-12",
                                     "us=65000", "l=-7", "ul=4000000000", "f=3.14", "d=1.235e+004", "cs=AB",
                                     "ws=x\xC3\xA9"));
  EXPECT_TRUE(blob.ValidItem(13, &decoder));
  EXPECT_FALSE(blob.ValidItem(14, &decoder));
  EXPECT_FALSE(blob.ValidItem(-1, &decoder));
  EXPECT_EQ(blob.GetItemAt(3, &decoder)->Value().ToString(), "Yes");
  // The two ends differ: an index past the last item gives no value, while a negative one throws.
  EXPECT_FALSE(blob.GetItemAt(14, &decoder).has_value());
  EXPECT_THROW(blob.GetItemAt(-1, &decoder), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
}

TEST(GenericRecord, TextItemsStopAtTheFirstNulAndMapHighBytes) {
  GenericHeaderBuilder b;
  b.Add(kCharString, 4, "a").Add(kCharString, 3, "b").Add(kCharString, 3, "c").Add(kWideCharString, 3, "w");
  GenericRecordBuilder r(b);
  // Item 0 fills its width without a terminator and is read in full. Items 1 and 3 begin with a
  // NUL, so the characters behind it are dropped. The byte 0xE9 in item 2 comes out as a question
  // mark.
  r.Raw(0, {'W', 'X', 'Y', 'Z'}).Raw(1, {0, 'Q', 'R'}).Raw(2, {'a', 0xE9, 'b'}).Raw(3, {0, 0, 'q', 0});
  const auto decoder = Decoder(b, r.Bytes());
  EXPECT_THAT(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, false)),
              ::testing::ElementsAre("a=WXYZ", "b=", "c=a?b", "w="));
}

// Makes a number without any record bytes; `stored` carries the display format.
GenericValue Number(DataTypes type, std::uint32_t stored, DynamicValue value) {
  return GenericValue(DataDescriptor("n", type, stored), std::move(value));
}

TEST(GenericRecord, NumberDisplayTexts) {
  struct Case {
    DataTypes type;
    std::uint32_t stored;
    DynamicValue value;
    const char* formatted;
    const char* plain;
  };
  constexpr auto F = DataTypes::Float;
  constexpr auto D = DataTypes::Double;
  // Added to the digit count, it selects exponent notation: with E + 3, 12345.678 reads
  // "1.235e+004", and with plain 2 a value keeps two decimals.
  constexpr std::uint32_t E = 0x10000;
  const double inf = std::numeric_limits<double>::infinity();
  // `formatted` follows the stored digits, and `plain` ignores them. Rounding works on the exact
  // binary value, so 0.125 goes up to 0.13 while 0.145, stored slightly below the tie, gives 0.14.
  // Plain text changes to an exponent between 1e14 and 1e15 and between 0.0001 and 0.00001. Float
  // values show the digits of their widened double, as in 0.10000000149011612.
  const Case cases[] = {
      {F, 2, 3.14159f, "3.14", "3.141590118408203"},
      {F, E + 3, 3.14159f, "3.142e+000", "3.141590118408203"},
      {D, E + 3, 12345.678, "1.235e+004", "12345.678"},
      {D, 2, 0.125, "0.13", "0.125"},            // a tie rounds away from zero
      {D, 2, -0.125, "-0.13", "-0.125"},
      {D, 1, 0.25, "0.3", "0.25"},
      {D, 2, 0.145, "0.14", "0.145"},            // the binary value lies below the tie
      {D, 2, 2.675, "2.67", "2.675"},
      {D, 0, 2.5, "3", "2.5"},
      {D, 0, 40.0, "40", "40"},
      {D, 2, 1234.5, "1234.50", "1234.5"},
      {D, 2, 999.995, "1000.00", "999.995"},     // exact value 999.99500000000000454...
      {D, 2, 1e21, "1000000000000000000000.00", "1E+21"},
      {D, 3, 0.0, "0.000", "0"},
      {D, 25, 0.1, "0.1000000000000000055511151", "0.1"},
      {D, E + 2, 9.999, "1.00e+001", "9.999"},
      {D, E + 0, 15.0, "2e+001", "15"},
      {D, E + 2, -0.00012345, "-1.23e-004", "-0.00012345"},
      {D, E + 1, 1e-300, "1.0e-300", "1E-300"},
      {D, E + 2, 0.0, "0.00e+000", "0"},
      {F, 3, 0.1f, "0.100", "0.10000000149011612"},
      {D, 2, 1e15, "1000000000000000.00", "1E+15"},
      {D, 2, 1e14, "100000000000000.00", "100000000000000"},
      {D, 6, 0.0001, "0.000100", "0.0001"},
      {D, 6, 0.00001, "0.000010", "1E-05"},
      {D, 2, std::nan(""), "NaN", "NaN"},
      {D, E + 2, -inf, "-Infinity", "-Infinity"},
  };
  for (const auto& c : cases) {
    const auto v = Number(c.type, c.stored, c.value);
    // Names the failing row, since all rows share the same three checks.
    SCOPED_TRACE(v.StringFormat() + " " + c.formatted);
    EXPECT_EQ(v.ToString(), c.formatted);
    // Passing true must equal the default.
    EXPECT_EQ(v.ToString(true), c.formatted);
    EXPECT_EQ(v.ToString(false), c.plain);
  }
}

TEST(GenericRecord, NumberTextsFollowTheFormatProvider) {
  auto culture = VelmorPexton::Platform::Culture::FromName("en-US");
  ASSERT_TRUE(culture.has_value());
  // The comma goes into a copy, and it affects only a value that is given this provider.
  auto comma = std::make_shared<VelmorPexton::Platform::Culture>(*culture);
  comma->SetDecimalSeparator(",");
  auto v = Number(DataTypes::Double, 2, 1234.5);
  EXPECT_EQ(v.ToString(), "1234.50");
  v.SetFormatProvider(comma);
  // Only the decimal separator changes; no grouping mark appears between the thousands.
  EXPECT_EQ(v.ToString(), "1234,50");
  EXPECT_EQ(Number(DataTypes::Long, 0, std::int32_t{-5}).ToString(), "-5");
}

TEST(GenericRecord, EmptyValuesAndPairs) {
  EXPECT_EQ(GenericValue().ToString(), "");
  // A descriptor that asks for two decimals does not turn a missing value into "0.00".
  EXPECT_EQ(Number(DataTypes::Double, 2, {}).ToString(), "");
  EXPECT_EQ(LabelValuePair("Temp", GenericValue(DataDescriptor("Temp", DataTypes::Double, 1), 40.0)).ToString(),
            "Temp: 40.0");
  EXPECT_EQ(LabelValuePair().Value().ToString(), "");
}

// Puts a mask item, labelled "\x01", before three numbers. Character k of the mask, counted from
// 0, governs item k + 1 of the header.
GenericHeaderBuilder VariableHeader(std::int32_t maskType, std::uint32_t maskWidth) {
  GenericHeaderBuilder b;
  b.Add(maskType, maskWidth, "\x01").Add(kLong, 0, "one").Add(kLong, 0, "two").Add(kLong, 0, "three");
  return b;
}

TEST(GenericRecord, PresenceMaskOfAVariableHeader) {
  struct Case {
    std::int32_t maskType;
    std::string mask;
    std::vector<std::string> listed;
  };
  // A tab lists its item and an x hides it, so "\tx\t" keeps the first and third numbers. With a
  // full mask the mask item itself is not listed.
  const Case cases[] = {
      {kCharString, "\tx\t", {"one=1", "three=3"}},
      {kWideCharString, "\tx\t", {"one=1", "three=3"}},
      {kCharString, "xxx", {}},
      {kCharString, "\t\t\t", {"one=1", "two=2", "three=3"}},
      // A mask shorter than the items: every item is listed, the mask item too.
      {kCharString, "\t", {"\x01=\t", "one=1", "two=2", "three=3"}},
      {kCharString, "", {"\x01=", "one=1", "two=2", "three=3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const auto b = VariableHeader(c.maskType, 3);
    GenericRecordBuilder r(b);
    // The mask must be written in the width its type declares, or the decoder would find other
    // characters.
    if (c.maskType == kCharString) r.Ascii(0, c.mask); else r.Wide(0, c.mask);
    r.I32(1, 1).I32(2, 2).I32(3, 3);
    const auto decoder = Decoder(b, r.Bytes());
    EXPECT_EQ(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, false)), c.listed);
  }
}

TEST(GenericRecord, ValidateReadsZerosForARecordBeyondTheData) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "l").Add(kOnOff, 0, "o").Add(kCharString, 3, "t");
  GenericRecordBuilder r(b);
  r.I32(0, 9).U8(1, 1).Ascii(2, "abc");
  const auto decoder = Decoder(b, r.Bytes());
  // The record takes 4 + 1 + 3 = 8 bytes, so position 8 is the first one beyond the data. The flag
  // decides between zeros and an exception there; a record inside the data reads the same with it.
  const LabelValueBlob beyond(8);
  EXPECT_THAT(Texts(beyond.ReadLabelValuePairs(&decoder, true)), ::testing::ElementsAre("l=0", "o=Off", "t="));
  EXPECT_THROW(beyond.ReadLabelValuePairs(&decoder, false), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THAT(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, true)),
              ::testing::ElementsAre("l=9", "o=On", "t=abc"));
}

TEST(GenericRecord, DecoderPositionsAreThoseOfItsReader) {
  GenericHeaderBuilder b;
  b.Add(kShort, 0, "s");
  const auto decoder = Decoder(b, {0x34, 0x12, 0x78, 0x56}, 1000);
  EXPECT_EQ(decoder.Available(), 4 - 1000);  // Length − InitialOffset, as the table readers use it
  // Position 1000 is the first byte, so 1002 selects 0x78 0x56, which is 0x5678 with the low byte
  // first.
  EXPECT_EQ(std::get<std::int16_t>(LabelValueBlob(1002).GetValueAt(&decoder, 0)), 0x5678);
  std::int64_t offset = 1000;
  // Takes the offset by reference and moves it past the item, here by the 2 bytes of a short.
  decoder.GetValue(offset, (*decoder.Descriptors())[0]);
  EXPECT_EQ(offset, 1002);
}

TEST(GenericRecord, DecodingNeedsADecoderWithAHeader) {
  const LabelValueBlob blob(0);
  try {
    blob.ReadLabelValuePairs(nullptr, false);
    // Without this line the test would pass if nothing were thrown.
    ADD_FAILURE();
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    EXPECT_STREQ(e.what(), "The descriptors for the blob cannot be null or empty!");
  }
  // A missing header is an error for either call, unlike the header with no items below.
  const LogDecoder noHeader(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{}), nullptr);
  EXPECT_THROW(blob.GetAllValues(&noHeader), VelmorPexton::Corvane::Data::Exception);
  // A header without items describes empty records.
  const LogDecoder empty(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{}),
                         std::make_shared<DataDescriptors>());
  EXPECT_TRUE(blob.ReadLabelValuePairs(&empty, false).empty());
  EXPECT_TRUE(blob.GetAllValues(&empty).empty());
}

TEST(GenericRecord, CachedBlobKeepsItsFirstDecodingButNotAFailure) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "l");
  const auto header = Header(b);
  // Const although it caches: the decoding is kept inside the object on first use.
  const CachedLabelValueBlob blob(0);
  // Two bytes cannot hold the 4-byte item, so the decoding fails. This must come first, to show
  // that a failure leaves the cache unfilled.
  const LogDecoder tooShort(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{5, 0}), header);
  EXPECT_THROW(blob.ReadLabelValuePairs(&tooShort, false), VelmorPexton::Corvane::Data::Exception);
  const LogDecoder first(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{5, 0, 0, 0}), header);
  const LogDecoder second(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{7, 0, 0, 0}), header);
  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&first, false)), ::testing::ElementsAre("l=5"));
  // The second decoder would give 7. The kept 5 is returned, even though the validate flag differs
  // as well.
  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&second, true)), ::testing::ElementsAre("l=5"));
}

}  // namespace
