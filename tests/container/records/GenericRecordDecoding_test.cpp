/*
 * Checks how packed records are read back through a header, as typed values and as display texts.
 * A header builder and a record builder supply the bytes; a LogDecoder joins the reader with the
 * loaded header, and a LabelValueBlob, which is given a record's start position, is asked for its
 * values through that decoder. Number texts are also tested directly, without a record, against
 * fixed tables. The later tests cover records that hide some of their items, positions outside the
 * data, decoders without a usable header, and a blob that keeps its first successful decoding and
 * then answers from it whatever decoder is passed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/records/GenericValue.h"
#include "container/records/LabelValueBlob.h"
#include "container/records/LogDecoder.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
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

// The decoder shares ownership of the reader, and the record bytes are moved into it, so a test
// may drop its own buffers. The header is loaded from the same builder that laid out the record,
// which keeps offsets and types in step. A nonzero initialOffset makes positions count from that
// number instead of 0.
LogDecoder Decoder(const GenericHeaderBuilder& b, std::vector<std::uint8_t> records, std::int64_t initialOffset = 0) {
  return LogDecoder(std::make_shared<Readers::MemoryArrayReader>(std::move(records), initialOffset), LoadedHeader(b));
}

// Joining label and display text lets one comparison check the order, the labels, the formatting
// and the absence of extra pairs.
std::vector<std::string> Texts(const std::vector<LabelValuePair>& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.Label() + "=" + p.Value().ToString());
  return out;
}

TEST(GenericRecordTest, TypedAndDisplayValuesOfEveryType) {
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
  // The first argument is the item's index in the header, not a byte offset. Item 0 is the
  // heading, which occupies no bytes, so nothing is written for it. The text at item 12 has
  // letters after its NUL, which must not come back.
  r.U8(1, 0xFF).U8(2, 0).U8(3, 2).U8(4, 1).U8(5, 200).I16(6, -12).U16(7, 65000).I32(8, -7).U32(9, 4000000000u);
  r.F32(10, 3.14159f).F64(11, 12345.678).Raw(12, {'A', 'B', 0, 'C', 'D'}).Wide(13, "x\xC3\xA9");
  const auto decoder = Decoder(b, r.Bytes());
  const LabelValueBlob blob(0);

  const auto values = blob.GetAllValues(&decoder);
  ASSERT_EQ(values.size(), 14u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(values[0]));
  // The same byte 0xFF gives -1 as a typed Char but 255 in the display text further down, so typed
  // values and texts are not interchangeable for this type.
  EXPECT_EQ(std::get<std::int8_t>(values[1]), -1);
  EXPECT_EQ(std::get<bool>(values[2]), false);
  // The stored byte is 2, so a flag counts as set for a nonzero byte and not just for 1.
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
  // Reading one item must find the same value as reading the whole record. The index is checked
  // against the 14 items, so 13 is the last one accepted.
  EXPECT_EQ(std::get<std::int16_t>(blob.GetValueAt(&decoder, 6)), -12);
  EXPECT_THROW(blob.GetValueAt(&decoder, 14), VelmorPexton::Corvane::Data::IndexOutOfRangeException);

  // Each flag type has its own pair of words, and f and d follow their stored decimals: 12345.678
  // with 3 places and an exponent is 1.2345678e4, rounded to 1.235e+004. The heading stays in the
  // list with an empty text.
  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&decoder, false)),
              ::testing::ElementsAre("heading=", "char=255", "tf=False", "yn=Yes", "oo=On", "uc=200", "s=-12",
                                     "us=65000", "l=-7", "ul=4000000000", "f=3.14", "d=1.235e+004", "cs=AB",
                                     "ws=x\xC3\xA9"));
  // The item lookups treat a bad index differently. ValidItem answers false on both sides of the
  // range, while GetItemAt returns no value for an index past the end but throws for a negative
  // one. GetValueAt above throws for an index past the end, so callers cannot swap one for the
  // other.
  EXPECT_TRUE(blob.ValidItem(13, &decoder));
  EXPECT_FALSE(blob.ValidItem(14, &decoder));
  EXPECT_FALSE(blob.ValidItem(-1, &decoder));
  EXPECT_EQ(blob.GetItemAt(3, &decoder)->Value().ToString(), "Yes");
  EXPECT_FALSE(blob.GetItemAt(14, &decoder).has_value());
  EXPECT_THROW(blob.GetItemAt(-1, &decoder), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
}

TEST(GenericRecordTest, TextItemsStopAtTheFirstNulAndMapHighBytes) {
  GenericHeaderBuilder b;
  b.Add(kCharString, 4, "a").Add(kCharString, 3, "b").Add(kCharString, 3, "c").Add(kWideCharString, 3, "w");
  GenericRecordBuilder r(b);
  // Text in a record needs no terminator: a fills all 4 bytes and reads in full. A NUL in first
  // place gives an empty text although Q and R follow it. The byte 0xE9 is outside ASCII and reads
  // as a question mark. In the wide item the NUL is a whole two-byte unit, and the q after it is
  // ignored.
  r.Raw(0, {'W', 'X', 'Y', 'Z'}).Raw(1, {0, 'Q', 'R'}).Raw(2, {'a', 0xE9, 'b'}).Raw(3, {0, 0, 'q', 0});
  const auto decoder = Decoder(b, r.Bytes());
  EXPECT_THAT(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, false)),
              ::testing::ElementsAre("a=WXYZ", "b=", "c=a?b", "w="));
}

// Builds a value without any record or decoder. The stored argument is the raw number of the
// descriptor, so it carries the decimals and the notation together.
GenericValue Number(DataTypes type, std::uint32_t stored, DynamicValue value) {
  return GenericValue(DataDescriptor("n", type, stored), std::move(value));
}

TEST(GenericRecordTest, NumberDisplayTexts) {
  struct Case {
    DataTypes type;
    std::uint32_t stored;
    DynamicValue value;
    const char* formatted;
    const char* plain;
  };
  // Adding E to a number of decimals sets the upper half of the stored value: E + 3 is 0x10003,
  // three places in scientific notation.
  constexpr auto F = DataTypes::Float;
  constexpr auto D = DataTypes::Double;
  constexpr std::uint32_t E = 0x10000;
  const double inf = std::numeric_limits<double>::infinity();
  // Formatted texts round the exact binary value, so 0.125 is a true tie while 0.145 is not.
  // Rounding can carry into a new digit: 9.999 with two places becomes 10.00 and is written
  // 1.00e+001. Plain texts are the shortest ones that identify the double, and a float is widened
  // first, so 0.1f shows as 0.10000000149011612. They switch to an exponent at 1E+15 and at 1E-05,
  // with at least two exponent digits where the formatted texts have three. NaN and infinity
  // ignore the format.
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
    SCOPED_TRACE(v.StringFormat() + " " + c.formatted);
    // Without an argument ToString formats by the descriptor, the same as with true; false drops
    // decimals and notation.
    EXPECT_EQ(v.ToString(), c.formatted);
    EXPECT_EQ(v.ToString(true), c.formatted);
    EXPECT_EQ(v.ToString(false), c.plain);
  }
}

// Expected texts computed with an exact decimal library (half-up rounding of the exact binary
// value), for ties, powers of two and random bit patterns; fixed texts of huge values are
// left out ("").
TEST(GenericRecordTest, NumberTextsAgreeWithAnExactDecimalOracle) {
  // The decimals go straight to the NumberText functions here, as a plain count, so neither a
  // descriptor nor a stored notation flag takes part.
  struct Case {
    double value;
    std::int32_t decimals;
    const char* fixed;
    const char* exponent;
  };
  // Each value appears with 0, 2, 5 and 9 decimals. A tie moves away from zero, so 250 without
  // decimals is 3e+002. A carry raises the exponent: 95.48893141911572 becomes 9.5e1 and then
  // 1e+002, and -9.973e-246 becomes -1e-245. A negative value that rounds to nothing keeps its
  // sign, as in -0.00.
  const Case cases[] = {
    {0.0009765625, 0, "0", "1e-003"},
    {0.0009765625, 2, "0.00", "9.77e-004"},
    {0.0009765625, 5, "0.00098", "9.76563e-004"},
    {0.0009765625, 9, "0.000976563", "9.765625000e-004"},
    {0.375, 0, "0", "4e-001"},
    {0.375, 2, "0.38", "3.75e-001"},
    {0.375, 5, "0.37500", "3.75000e-001"},
    {0.375, 9, "0.375000000", "3.750000000e-001"},
    {250.0, 0, "250", "3e+002"},
    {250.0, 2, "250.00", "2.50e+002"},
    {250.0, 5, "250.00000", "2.50000e+002"},
    {250.0, 9, "250.000000000", "2.500000000e+002"},
    {1e+22, 0, "10000000000000000000000", "1e+022"},
    {1e+22, 2, "10000000000000000000000.00", "1.00e+022"},
    {1e+22, 5, "10000000000000000000000.00000", "1.00000e+022"},
    {1e+22, 9, "10000000000000000000000.000000000", "1.000000000e+022"},
    {6.103515625e-05, 0, "0", "6e-005"},
    {6.103515625e-05, 2, "0.00", "6.10e-005"},
    {6.103515625e-05, 5, "0.00006", "6.10352e-005"},
    {6.103515625e-05, 9, "0.000061035", "6.103515625e-005"},
    {123456.5, 0, "123457", "1e+005"},
    {123456.5, 2, "123456.50", "1.23e+005"},
    {123456.5, 5, "123456.50000", "1.23457e+005"},
    {123456.5, 9, "123456.500000000", "1.234565000e+005"},
    {0.5, 0, "1", "5e-001"},
    {0.5, 2, "0.50", "5.00e-001"},
    {0.5, 5, "0.50000", "5.00000e-001"},
    {0.5, 9, "0.500000000", "5.000000000e-001"},
    {1.5, 0, "2", "2e+000"},
    {1.5, 2, "1.50", "1.50e+000"},
    {1.5, 5, "1.50000", "1.50000e+000"},
    {1.5, 9, "1.500000000", "1.500000000e+000"},
    {3.0517578125e-05, 0, "0", "3e-005"},
    {3.0517578125e-05, 2, "0.00", "3.05e-005"},
    {3.0517578125e-05, 5, "0.00003", "3.05176e-005"},
    {3.0517578125e-05, 9, "0.000030518", "3.051757813e-005"},
    {-1.989032661366619e+244, 0, "", "-2e+244"},
    {-1.989032661366619e+244, 2, "", "-1.99e+244"},
    {-1.989032661366619e+244, 5, "", "-1.98903e+244"},
    {-1.989032661366619e+244, 9, "", "-1.989032661e+244"},
    {7.761117632285041e+178, 0, "", "8e+178"},
    {7.761117632285041e+178, 2, "", "7.76e+178"},
    {7.761117632285041e+178, 5, "", "7.76112e+178"},
    {7.761117632285041e+178, 9, "", "7.761117632e+178"},
    {3.980498358697587e-249, 0, "0", "4e-249"},
    {3.980498358697587e-249, 2, "0.00", "3.98e-249"},
    {3.980498358697587e-249, 5, "0.00000", "3.98050e-249"},
    {3.980498358697587e-249, 9, "0.000000000", "3.980498359e-249"},
    {-1.5432835417340557e+88, 0, "", "-2e+088"},
    {-1.5432835417340557e+88, 2, "", "-1.54e+088"},
    {-1.5432835417340557e+88, 5, "", "-1.54328e+088"},
    {-1.5432835417340557e+88, 9, "", "-1.543283542e+088"},
    {1.3647584518757569e-192, 0, "0", "1e-192"},
    {1.3647584518757569e-192, 2, "0.00", "1.36e-192"},
    {1.3647584518757569e-192, 5, "0.00000", "1.36476e-192"},
    {1.3647584518757569e-192, 9, "0.000000000", "1.364758452e-192"},
    {-1.3701135617873088e-206, 0, "-0", "-1e-206"},
    {-1.3701135617873088e-206, 2, "-0.00", "-1.37e-206"},
    {-1.3701135617873088e-206, 5, "-0.00000", "-1.37011e-206"},
    {-1.3701135617873088e-206, 9, "-0.000000000", "-1.370113562e-206"},
    {-1.7160537630466207e+197, 0, "", "-2e+197"},
    {-1.7160537630466207e+197, 2, "", "-1.72e+197"},
    {-1.7160537630466207e+197, 5, "", "-1.71605e+197"},
    {-1.7160537630466207e+197, 9, "", "-1.716053763e+197"},
    {6.294675241195386e-44, 0, "0", "6e-044"},
    {6.294675241195386e-44, 2, "0.00", "6.29e-044"},
    {6.294675241195386e-44, 5, "0.00000", "6.29468e-044"},
    {6.294675241195386e-44, 9, "0.000000000", "6.294675241e-044"},
    {1.0613447212142254e-202, 0, "0", "1e-202"},
    {1.0613447212142254e-202, 2, "0.00", "1.06e-202"},
    {1.0613447212142254e-202, 5, "0.00000", "1.06134e-202"},
    {1.0613447212142254e-202, 9, "0.000000000", "1.061344721e-202"},
    {4.708325160387546e+207, 0, "", "5e+207"},
    {4.708325160387546e+207, 2, "", "4.71e+207"},
    {4.708325160387546e+207, 5, "", "4.70833e+207"},
    {4.708325160387546e+207, 9, "", "4.708325160e+207"},
    {6.387016158513563e-12, 0, "0", "6e-012"},
    {6.387016158513563e-12, 2, "0.00", "6.39e-012"},
    {6.387016158513563e-12, 5, "0.00000", "6.38702e-012"},
    {6.387016158513563e-12, 9, "0.000000000", "6.387016159e-012"},
    {-9.973130378568733e-246, 0, "-0", "-1e-245"},
    {-9.973130378568733e-246, 2, "-0.00", "-9.97e-246"},
    {-9.973130378568733e-246, 5, "-0.00000", "-9.97313e-246"},
    {-9.973130378568733e-246, 9, "-0.000000000", "-9.973130379e-246"},
    {8.779753225680271e-236, 0, "0", "9e-236"},
    {8.779753225680271e-236, 2, "0.00", "8.78e-236"},
    {8.779753225680271e-236, 5, "0.00000", "8.77975e-236"},
    {8.779753225680271e-236, 9, "0.000000000", "8.779753226e-236"},
    {-5.795503248498993e-228, 0, "-0", "-6e-228"},
    {-5.795503248498993e-228, 2, "-0.00", "-5.80e-228"},
    {-5.795503248498993e-228, 5, "-0.00000", "-5.79550e-228"},
    {-5.795503248498993e-228, 9, "-0.000000000", "-5.795503248e-228"},
    {-5.988180159386011e+243, 0, "", "-6e+243"},
    {-5.988180159386011e+243, 2, "", "-5.99e+243"},
    {-5.988180159386011e+243, 5, "", "-5.98818e+243"},
    {-5.988180159386011e+243, 9, "", "-5.988180159e+243"},
    {-1.306052388527796e-147, 0, "-0", "-1e-147"},
    {-1.306052388527796e-147, 2, "-0.00", "-1.31e-147"},
    {-1.306052388527796e-147, 5, "-0.00000", "-1.30605e-147"},
    {-1.306052388527796e-147, 9, "-0.000000000", "-1.306052389e-147"},
    {-2.436117699484841e-206, 0, "-0", "-2e-206"},
    {-2.436117699484841e-206, 2, "-0.00", "-2.44e-206"},
    {-2.436117699484841e-206, 5, "-0.00000", "-2.43612e-206"},
    {-2.436117699484841e-206, 9, "-0.000000000", "-2.436117699e-206"},
    {2.233386999150174e-232, 0, "0", "2e-232"},
    {2.233386999150174e-232, 2, "0.00", "2.23e-232"},
    {2.233386999150174e-232, 5, "0.00000", "2.23339e-232"},
    {2.233386999150174e-232, 9, "0.000000000", "2.233386999e-232"},
    {-3.51527970626667e-203, 0, "-0", "-4e-203"},
    {-3.51527970626667e-203, 2, "-0.00", "-3.52e-203"},
    {-3.51527970626667e-203, 5, "-0.00000", "-3.51528e-203"},
    {-3.51527970626667e-203, 9, "-0.000000000", "-3.515279706e-203"},
    {1.5987381841032883e-247, 0, "0", "2e-247"},
    {1.5987381841032883e-247, 2, "0.00", "1.60e-247"},
    {1.5987381841032883e-247, 5, "0.00000", "1.59874e-247"},
    {1.5987381841032883e-247, 9, "0.000000000", "1.598738184e-247"},
    {4.6678633181812096e-36, 0, "0", "5e-036"},
    {4.6678633181812096e-36, 2, "0.00", "4.67e-036"},
    {4.6678633181812096e-36, 5, "0.00000", "4.66786e-036"},
    {4.6678633181812096e-36, 9, "0.000000000", "4.667863318e-036"},
    {-8.441872792105456e-239, 0, "-0", "-8e-239"},
    {-8.441872792105456e-239, 2, "-0.00", "-8.44e-239"},
    {-8.441872792105456e-239, 5, "-0.00000", "-8.44187e-239"},
    {-8.441872792105456e-239, 9, "-0.000000000", "-8.441872792e-239"},
    {1.9015657400796622e-144, 0, "0", "2e-144"},
    {1.9015657400796622e-144, 2, "0.00", "1.90e-144"},
    {1.9015657400796622e-144, 5, "0.00000", "1.90157e-144"},
    {1.9015657400796622e-144, 9, "0.000000000", "1.901565740e-144"},
    {7.370437700706684e+208, 0, "", "7e+208"},
    {7.370437700706684e+208, 2, "", "7.37e+208"},
    {7.370437700706684e+208, 5, "", "7.37044e+208"},
    {7.370437700706684e+208, 9, "", "7.370437701e+208"},
    {-1.7163996725272777e-258, 0, "-0", "-2e-258"},
    {-1.7163996725272777e-258, 2, "-0.00", "-1.72e-258"},
    {-1.7163996725272777e-258, 5, "-0.00000", "-1.71640e-258"},
    {-1.7163996725272777e-258, 9, "-0.000000000", "-1.716399673e-258"},
    {-3.2367190832119987e-221, 0, "-0", "-3e-221"},
    {-3.2367190832119987e-221, 2, "-0.00", "-3.24e-221"},
    {-3.2367190832119987e-221, 5, "-0.00000", "-3.23672e-221"},
    {-3.2367190832119987e-221, 9, "-0.000000000", "-3.236719083e-221"},
    {-2.2818334634712625e-234, 0, "-0", "-2e-234"},
    {-2.2818334634712625e-234, 2, "-0.00", "-2.28e-234"},
    {-2.2818334634712625e-234, 5, "-0.00000", "-2.28183e-234"},
    {-2.2818334634712625e-234, 9, "-0.000000000", "-2.281833463e-234"},
    {-3.0536383926309363e-84, 0, "-0", "-3e-084"},
    {-3.0536383926309363e-84, 2, "-0.00", "-3.05e-084"},
    {-3.0536383926309363e-84, 5, "-0.00000", "-3.05364e-084"},
    {-3.0536383926309363e-84, 9, "-0.000000000", "-3.053638393e-084"},
    {1.3449551894627777e-181, 0, "0", "1e-181"},
    {1.3449551894627777e-181, 2, "0.00", "1.34e-181"},
    {1.3449551894627777e-181, 5, "0.00000", "1.34496e-181"},
    {1.3449551894627777e-181, 9, "0.000000000", "1.344955189e-181"},
    {-7.317495976062606e-221, 0, "-0", "-7e-221"},
    {-7.317495976062606e-221, 2, "-0.00", "-7.32e-221"},
    {-7.317495976062606e-221, 5, "-0.00000", "-7.31750e-221"},
    {-7.317495976062606e-221, 9, "-0.000000000", "-7.317495976e-221"},
    {277.826937852368, 0, "278", "3e+002"},
    {277.826937852368, 2, "277.83", "2.78e+002"},
    {277.826937852368, 5, "277.82694", "2.77827e+002"},
    {277.826937852368, 9, "277.826937852", "2.778269379e+002"},
    {-255.20491454853754, 0, "-255", "-3e+002"},
    {-255.20491454853754, 2, "-255.20", "-2.55e+002"},
    {-255.20491454853754, 5, "-255.20491", "-2.55205e+002"},
    {-255.20491454853754, 9, "-255.204914549", "-2.552049145e+002"},
    {95.48893141911572, 0, "95", "1e+002"},
    {95.48893141911572, 2, "95.49", "9.55e+001"},
    {95.48893141911572, 5, "95.48893", "9.54889e+001"},
    {95.48893141911572, 9, "95.488931419", "9.548893142e+001"},
    {-874.4220500533537, 0, "-874", "-9e+002"},
    {-874.4220500533537, 2, "-874.42", "-8.74e+002"},
    {-874.4220500533537, 5, "-874.42205", "-8.74422e+002"},
    {-874.4220500533537, 9, "-874.422050053", "-8.744220501e+002"},
    {-880.7976600675347, 0, "-881", "-9e+002"},
    {-880.7976600675347, 2, "-880.80", "-8.81e+002"},
    {-880.7976600675347, 5, "-880.79766", "-8.80798e+002"},
    {-880.7976600675347, 9, "-880.797660068", "-8.807976601e+002"},
    {-588.0825743613469, 0, "-588", "-6e+002"},
    {-588.0825743613469, 2, "-588.08", "-5.88e+002"},
    {-588.0825743613469, 5, "-588.08257", "-5.88083e+002"},
    {-588.0825743613469, 9, "-588.082574361", "-5.880825744e+002"},
    {360.79994636357173, 0, "361", "4e+002"},
    {360.79994636357173, 2, "360.80", "3.61e+002"},
    {360.79994636357173, 5, "360.79995", "3.60800e+002"},
    {360.79994636357173, 9, "360.799946364", "3.607999464e+002"},
    {-144.81538866119422, 0, "-145", "-1e+002"},
    {-144.81538866119422, 2, "-144.82", "-1.45e+002"},
    {-144.81538866119422, 5, "-144.81539", "-1.44815e+002"},
    {-144.81538866119422, 9, "-144.815388661", "-1.448153887e+002"},
    {-371.705659246417, 0, "-372", "-4e+002"},
    {-371.705659246417, 2, "-371.71", "-3.72e+002"},
    {-371.705659246417, 5, "-371.70566", "-3.71706e+002"},
    {-371.705659246417, 9, "-371.705659246", "-3.717056592e+002"},
    {171.12372701527738, 0, "171", "2e+002"},
    {171.12372701527738, 2, "171.12", "1.71e+002"},
    {171.12372701527738, 5, "171.12373", "1.71124e+002"},
    {171.12372701527738, 9, "171.123727015", "1.711237270e+002"},

  };
  for (const auto& c : cases) {
    // A value occurs in four rows, so the trace needs the decimals as well to tell which row
    // failed.
    SCOPED_TRACE(::testing::PrintToString(c.value) + " decimals " + std::to_string(c.decimals));
    // An empty expected text skips only the fixed form; the exponent form of the same row is still
    // compared.
    if (*c.fixed != '\0') {
      EXPECT_EQ(DataModel::NumberText::Fixed(c.value, c.decimals), c.fixed);
    }
    EXPECT_EQ(DataModel::NumberText::Exponent(c.value, c.decimals), c.exponent);
  }
}

TEST(GenericRecordTest, NumberTextsFollowTheFormatProvider) {
  auto culture = VelmorPexton::Platform::Culture::FromName("en-US");
  // The next line dereferences the optional, which is undefined when it is empty, so the test has
  // to stop here if the culture is not found.
  ASSERT_TRUE(culture.has_value());
  // The separator is changed on a copy, so the culture that was looked up stays as it was and only
  // values given this copy are affected.
  auto comma = std::make_shared<VelmorPexton::Platform::Culture>(*culture);
  comma->SetDecimalSeparator(",");
  auto v = Number(DataTypes::Double, 2, 1234.5);
  // The text is made anew on each call: the same value prints with a point now and with a comma
  // once the provider is set. Only the separator changes, the decimals still come from the
  // descriptor, and no group separator appears.
  EXPECT_EQ(v.ToString(), "1234.50");
  v.SetFormatProvider(comma);
  EXPECT_EQ(v.ToString(), "1234,50");
  EXPECT_EQ(Number(DataTypes::Long, 0, std::int32_t{-5}).ToString(), "-5");
}

TEST(GenericRecordTest, EmptyValuesAndPairs) {
  // A value that is missing prints as nothing. This also holds when the descriptor asks for two
  // decimals, so an empty Double is not shown as 0.00 and can be told from a real zero.
  EXPECT_EQ(GenericValue().ToString(), "");
  EXPECT_EQ(Number(DataTypes::Double, 2, {}).ToString(), "");
  // A pair prints its label, a colon, a space and the formatted value; the descriptor asks for one
  // decimal, so 40.0 does not shrink to 40. Without label and value just the colon and the space
  // remain.
  EXPECT_EQ(LabelValuePair("Temp", GenericValue(DataDescriptor("Temp", DataTypes::Double, 1), 40.0)).ToString(),
            "Temp: 40.0");
  EXPECT_EQ(LabelValuePair().Value().ToString(), "");
  EXPECT_EQ(LabelValuePair().ToString(), ": ");
  // Items and pairs that were moved from, or never labelled, read as unlabelled.
  DataDescriptor item("Temp", DataTypes::Double, 1);
  const DataDescriptor kept = std::move(item);
  // The pair takes its label from the item through SharedLabel, so the label has to survive two
  // moves: from item to kept, and from pair to taken.
  LabelValuePair pair(kept.SharedLabel(), GenericValue());
  const LabelValuePair taken = std::move(pair);
  EXPECT_EQ(kept.Label(), "Temp");
  EXPECT_EQ(taken.Label(), "Temp");
  EXPECT_EQ(item.Label(), "");
  EXPECT_EQ(pair.Label(), "");
  EXPECT_EQ(DataDescriptor().Label(), "");
  // The label handed over by an item without one goes into the pair as it is, so both the
  // constructor and ToString have to cope with it.
  EXPECT_EQ(LabelValuePair(DataDescriptor().SharedLabel(), GenericValue()).ToString(), ": ");
}

// The first item, labelled with the single character 1, holds a text with one character for each
// of the items after it. Character 0 belongs to "one", character 1 to "two" and character 2 to
// "three", which is why the tests use a width of 3.
GenericHeaderBuilder VariableHeader(std::int32_t maskType, std::uint32_t maskWidth) {
  GenericHeaderBuilder b;
  b.Add(maskType, maskWidth, "\x01").Add(kLong, 0, "one").Add(kLong, 0, "two").Add(kLong, 0, "three");
  return b;
}

TEST(GenericRecordTest, PresenceMaskOfAVariableHeader) {
  struct Case {
    std::int32_t maskType;
    std::string mask;
    std::vector<std::string> listed;
  };
  // A tab lists the item and an x hides it: tab, x, tab leaves "one" and "three". When the mask
  // covers all three items, the mask item itself is left out of the list, even if nothing else
  // remains.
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
    // The mask has to be written in the encoding its item declares, one byte or two per character.
    // A mask shorter than 3 characters ends at a NUL when read, and so counts as short although
    // its field is 3 wide.
    if (c.maskType == kCharString) r.Ascii(0, c.mask); else r.Wide(0, c.mask);
    // All three numbers are written, whatever the mask says. Hiding an item does not move the ones
    // behind it: with the one-byte mask "three" is read at 3 + 4 + 4 = 11 whether or not "two" is
    // listed.
    r.I32(1, 1).I32(2, 2).I32(3, 3);
    const auto decoder = Decoder(b, r.Bytes());
    EXPECT_EQ(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, false)), c.listed);
  }
}

TEST(GenericRecordTest, ValidateReadsZerosForARecordBeyondTheData) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "l").Add(kOnOff, 0, "o").Add(kCharString, 3, "t");
  GenericRecordBuilder r(b);
  r.I32(0, 9).U8(1, 1).Ascii(2, "abc");
  const auto decoder = Decoder(b, r.Bytes());
  // The record takes 4 + 1 + 3 = 8 bytes, so position 8 is the first one past the data. With
  // validation the items decode as if from zero bytes, giving 0, Off and an empty text; without it
  // the same position throws.
  const LabelValueBlob beyond(8);
  EXPECT_THAT(Texts(beyond.ReadLabelValuePairs(&decoder, true)), ::testing::ElementsAre("l=0", "o=Off", "t="));
  EXPECT_THROW(beyond.ReadLabelValuePairs(&decoder, false), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
  // Validation must not change a record that lies within the data.
  EXPECT_THAT(Texts(LabelValueBlob(0).ReadLabelValuePairs(&decoder, true)),
              ::testing::ElementsAre("l=9", "o=On", "t=abc"));
}

TEST(GenericRecordTest, DecoderPositionsAreThoseOfItsReader) {
  GenericHeaderBuilder b;
  b.Add(kShort, 0, "s");
  const auto decoder = Decoder(b, {0x34, 0x12, 0x78, 0x56}, 1000);
  EXPECT_EQ(decoder.Available(), 4 - 1000);  // Length − InitialOffset, as the table readers use it
  // With an initial offset of 1000 the four bytes occupy positions 1000 to 1003. Position 1002 is
  // therefore the third byte, and 0x78, 0x56 read low byte first as 0x5678.
  EXPECT_EQ(std::get<std::int16_t>(LabelValueBlob(1002).GetValueAt(&decoder, 0)), 0x5678);
  std::int64_t offset = 1000;
  // The offset is passed by reference and moved past the item, here by the 2 bytes of a Short, so
  // successive calls with the same variable walk through a record.
  decoder.GetValue(offset, (*decoder.Descriptors())[0]);
  EXPECT_EQ(offset, 1002);
}

TEST(GenericRecordTest, DecodingNeedsADecoderWithAHeaderOfItems) {
  // Sixteen bytes are more than enough for a small item, so the failures below cannot come from a
  // lack of data, only from the decoder or its header.
  const auto records = std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>(16, 0));
  const LogDecoder noHeader(records, nullptr);
  const LogDecoder noItems(records, std::make_shared<DataDescriptors>());
  const struct {
    const char* name;
    const LogDecoder* decoder;
  } decoders[] = {{"no decoder", nullptr}, {"no header", &noHeader}, {"header without items", &noItems}};
  // Each operation is wrapped to take a blob and a decoder, so the loops can run every one of the
  // 5 calls against all 3 decoders and both kinds of blob, 30 combinations in total.
  const struct {
    const char* name;
    std::function<void(const LabelValueBlob&, const LogDecoder*)> call;
  } operations[] = {
      {"ReadLabelValuePairs", [](const LabelValueBlob& b, const LogDecoder* d) { b.ReadLabelValuePairs(d, false); }},
      {"ReadLabelValuePairs validated",
       [](const LabelValueBlob& b, const LogDecoder* d) { b.ReadLabelValuePairs(d, true); }},
      {"GetAllValues", [](const LabelValueBlob& b, const LogDecoder* d) { b.GetAllValues(d); }},
      {"GetValueAt", [](const LabelValueBlob& b, const LogDecoder* d) { b.GetValueAt(d, 0); }},
      {"GetItemAt", [](const LabelValueBlob& b, const LogDecoder* d) { b.GetItemAt(0, d); }},
  };
  const LabelValueBlob plain(0);
  const CachedLabelValueBlob cached(0);
  for (const auto& d : decoders) {
    for (const auto& op : operations) {
      // The elements of the braced list must have one type, hence the cast of the cached blob to
      // its base. Both blobs are reused through all rounds, so the cached one has to fail again
      // each time and may not answer from an earlier attempt.
      for (const LabelValueBlob* blob : {&plain, static_cast<const LabelValueBlob*>(&cached)}) {
        SCOPED_TRACE(std::string(d.name) + ", " + op.name + (blob == &plain ? "" : ", cached"));
        try {
          // GetItemAt reports no value for an index past the end, but with a header without items
          // it must throw, so the header is checked before the index.
          op.call(*blob, d.decoder);
          ADD_FAILURE() << "no error";
        } catch (const VelmorPexton::Corvane::Data::InvalidOperationException& e) {
          EXPECT_STREQ(e.what(), "The descriptors for the blob cannot be null or empty!");
        }
      }
    }
  }
  // Asking whether an item exists is no decoding: a header without items has none.
  EXPECT_FALSE(plain.ValidItem(0, &noItems));
  // A header without items can still be asked, and the answer is no. With no header at all there
  // is nothing to compare the index with, so the call throws.
  EXPECT_THROW(plain.ValidItem(0, &noHeader), VelmorPexton::Corvane::Data::InvalidOperationException);
}

TEST(GenericRecordTest, CachedBlobKeepsItsFirstDecodingButNotAFailure) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "l");
  // One header serves all three decoders, so they differ only in their data, and the number shown
  // tells which of them was used.
  const auto header = LoadedHeader(b);
  const CachedLabelValueBlob blob(0);
  const LogDecoder tooShort(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{5, 0}), header);
  // Two bytes are too few for a Long. The failing read has to come first: after a success the blob
  // would answer from its kept pairs and not touch the short data.
  EXPECT_THROW(blob.ReadLabelValuePairs(&tooShort, false), VelmorPexton::Corvane::Data::Exception);
  const LogDecoder first(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{5, 0, 0, 0}), header);
  const LogDecoder second(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{7, 0, 0, 0}), header);
  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&first, false)), ::testing::ElementsAre("l=5"));
  // The second decoder would give 7, so 5 shows that nothing is decoded again. Asking for
  // validation does not bring a new decoding either.
  EXPECT_THAT(Texts(blob.ReadLabelValuePairs(&second, true)), ::testing::ElementsAre("l=5"));
  // One pair is taken from the kept ones, and taking it first keeps the decoding too.
  EXPECT_EQ(blob.GetItemAt(0, &second)->Value().ToString(), "5");
  // The index is still checked against the kept pairs, with the same empty result as for a blob
  // that keeps nothing.
  EXPECT_FALSE(blob.GetItemAt(1, &second).has_value());
  // A fresh blob is needed because the one above is already filled. Here the single item is asked
  // for first, through the second decoder, so 7 is what stays, and the later full read through the
  // first decoder must return it too.
  const CachedLabelValueBlob pickedFirst(0);
  EXPECT_EQ(pickedFirst.GetItemAt(0, &second)->Value().ToString(), "7");
  EXPECT_THAT(Texts(pickedFirst.ReadLabelValuePairs(&first, false)), ::testing::ElementsAre("l=7"));
}

}  // namespace
