/*
 * Tests how a labelled item turns typed values or raw text into display text, and the small
 * records that hold such items and their logged values. An item's data type, precision and
 * notation choose the format, while its culture supplies the decimal and list separators. Two
 * helpers build the items, one with the invariant culture and one with a decimal comma, and tables
 * of input and expected text pin the rules row by row. The last tests check that the log records
 * start empty and keep or share what they are given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/core/EnumMembers.h"
#include "base/Exceptions.h"
#include "data/records/GenericDataTypes.h"
#include "data/records/HeaderItem.h"
#include "data/records/LogEntry.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/StatusLog.h"
#include "data/records/TrailerExtraValues.h"
#include "data/records/TuneData.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Type = GenericDataTypes;

HeaderItem Item(Type type, std::int32_t precision = 0, bool scientific = false) {
  return HeaderItem("item", type, precision, scientific);
}

// Decimal comma and ";" between list members, whatever locales the machine has.
HeaderItem CommaItem(Type type, std::int32_t precision = 0, bool scientific = false) {
  HeaderItem item = Item(type, precision, scientific);
  // The separators are passed explicitly and override what "en-US" would give. A failed
  // expectation does not stop the helper, so the item is still returned and the caller's own
  // checks also run.
  EXPECT_TRUE(item.SetCulture("en-US", ";", ","));
  return item;
}

TEST(HeaderItemTest, NewItemsUseTheInvariantCulture) {
  const HeaderItem empty;
  EXPECT_EQ(empty.Label(), "");
  EXPECT_EQ(empty.DataType(), Type::Null);
  EXPECT_EQ(empty.StringLengthOrPrecision(), 0);
  EXPECT_FALSE(empty.IsScientificNotation());
  EXPECT_TRUE(empty.Culture().IsInvariant());
  EXPECT_EQ(empty.ListSeparator(), ",");

  const HeaderItem item("Temperature", Type::DOUBLE, 2, true);
  EXPECT_EQ(item.Label(), "Temperature");
  EXPECT_EQ(item.DataType(), Type::DOUBLE);
  EXPECT_EQ(item.StringLengthOrPrecision(), 2);
  EXPECT_TRUE(item.IsScientificNotation());
  EXPECT_EQ(item.Culture().DecimalSeparator(), ".");
}

TEST(HeaderItemTest, TypeNamesAndNumericTypes) {
  EXPECT_EQ(Type::Bool, Type::TRUEFALSE);
  EXPECT_EQ(Type::Int, Type::LONG);
  EXPECT_EQ(Type::Uint, Type::ULONG);
  EXPECT_EQ(EnumMemberName(Type::Null), "NULL");
  EXPECT_EQ(EnumMemberName(Type::Bool), "TRUEFALSE");
  EXPECT_EQ(EnumMemberName(Type::WCHAR_STRING), "WCHAR_STRING");
  // Goes by raw code so that values at both ends, such as -1, are tried as well. Only code 1 and
  // codes 5 to 11 count as numeric; renumbering the enum would break this check.
  for (std::int32_t code = -1; code <= 14; ++code) {
    const bool numeric = code == 1 || (code >= 5 && code <= 11);
    EXPECT_EQ(Item(static_cast<Type>(code)).IsNumeric(), numeric) << code;
  }
}

// An item is a variable header when its label is exactly the one character \x01, its type is one
// of the two string types, and its length is at least the count minus one. With a count of 5,
// length 3 fails and length 4 passes.
TEST(HeaderItemTest, VariableHeaderMask) {
  struct Case {
    const char* label;
    Type type;
    std::int32_t length;
    std::int32_t count;
    bool expected;
  };
  // The last two rows guard the arithmetic at the limits of 32 bits. Subtracting one from the
  // smallest count would overflow, and so would adding one to the largest length, so neither form
  // of the comparison works in plain 32-bit integers.
  const Case cases[] = {
      {"\x01", Type::CHAR_STRING, 3, 5, false},
      {"\x01", Type::CHAR_STRING, 4, 5, true},
      {"\x01", Type::WCHAR_STRING, 9, 5, true},
      {"\x01", Type::LONG, 9, 5, false},
      {"\x02", Type::CHAR_STRING, 9, 5, false},
      {"\x01\x01", Type::CHAR_STRING, 9, 5, false},
      {"\x01", Type::CHAR_STRING, 0, std::numeric_limits<std::int32_t>::min(), true},
      {"\x01", Type::CHAR_STRING, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderItem(c.label, c.type, c.length).IsVariableHeader(c.count), c.expected)
        << static_cast<int>(c.type) << " " << c.length << " " << c.count;
  }
}

// One row of the text formatting table: the item's settings, the text handed in and the text that
// must come out.
struct TextCase {
  Type type;
  std::int32_t precision;
  bool scientific;
  const char* text;
  const char* expected;
};

TEST(HeaderItemTest, FormatValueByTypePrecisionAndNotation) {
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  // Boolean types accept only "true", in any case and with blanks around it, as the positive word;
  // "yes" and "1" give the negative one. Text that is no number becomes zero in fixed notation
  // ("abc" with precision 2 gives "0.00") but is returned unchanged in scientific notation.
  // Scientific input may also hold group separators, and its mantissa drops trailing zeros, so 2.5
  // with precision 3 gives "2.5E+0". Rounding can carry into the exponent: 9.9996 becomes 10.000
  // and prints as "1E+1".
  const TextCase cases[] = {
      {Type::YESNO, 0, false, "yes", "No"},
      {Type::YESNO, 0, false, "  true ", "Yes"},
      {Type::TRUEFALSE, 0, false, "FALSE", "False"},
      {Type::TRUEFALSE, 0, false, "tRuE", "True"},
      {Type::ONOFF, 0, false, "True", "On"},
      {Type::ONOFF, 0, false, "1", "Off"},
      {Type::DOUBLE, 2, false, "12.5", "12.50"},
      {Type::DOUBLE, 2, false, " -3.14159 ", "-3.14"},
      {Type::DOUBLE, 2, false, "abc", "0.00"},
      {Type::DOUBLE, 2, false, "1,234.5", "0.00"},  // no group separators in fixed items
      {Type::DOUBLE, 0, false, "1.7", "2"},
      {Type::DOUBLE, 3, true, "12345.678", "1.235E+4"},
      {Type::DOUBLE, 3, true, "-12345.678", "-1.235E+4"},
      {Type::DOUBLE, 3, true, "1,234.5", "1.235E+3"},
      {Type::DOUBLE, 3, true, "abc", "abc"},
      {Type::DOUBLE, 2, true, "0.000123", "1.23E-4"},
      {Type::DOUBLE, 3, true, "1e5", "1E+5"},
      {Type::DOUBLE, 3, true, "2.5", "2.5E+0"},
      {Type::DOUBLE, 0, true, "98765", "1E+5"},
      {Type::DOUBLE, 3, true, "0", "0E+0"},
      {Type::FLOAT, 3, false, "0.1", "0.100"},
      // Halves of the typed decimal round away from zero.
      {Type::DOUBLE, 2, false, "0.125", "0.13"},
      {Type::DOUBLE, 2, false, "1.005", "1.01"},
      {Type::DOUBLE, 2, false, "-2.675", "-2.68"},
      {Type::DOUBLE, 2, false, "999.999", "1000.00"},
      {Type::DOUBLE, 3, false, "0.0004", "0.000"},
      {Type::DOUBLE, 3, false, "0.0005", "0.001"},
      {Type::DOUBLE, 2, false, "1e-10", "0.00"},
      {Type::DOUBLE, 0, false, "1e20", "100000000000000000000"},
      {Type::DOUBLE, 3, true, "1234.5", "1.235E+3"},
      {Type::DOUBLE, 3, true, "9.9996", "1E+1"},
      // Every significant digit of the value takes part, not only the first few.
      {Type::DOUBLE, 8, false, "1.23456789", "1.23456789"},
      {Type::DOUBLE, 5, false, "524.26541", "524.26541"},
      {Type::DOUBLE, 14, true, "1.2345678901234567", "1.23456789012346E+0"},
      {Type::DOUBLE, 2, true, "5e-324", "5E-324"},
      // Precision from a file is clamped before formatting.
      {Type::DOUBLE, huge, false, "1.5", "1.500000000000000"},
      {Type::DOUBLE, -4, false, "1.7", "2"},
      {Type::DOUBLE, huge, true, "1.5", "1.5E+0"},
      {Type::LONG, 2, false, "12.5", "12.5"},
      {Type::CHAR_STRING, 0, false, "1.5,2.25", "1.5,2.25"},
  };
  // Rounding has to work on the decimal digits, not on the binary value. The double nearest to
  // 1.005 lies slightly below it, so rounding the exact binary value to two places would give 1.00
  // where the table wants 1.01. A precision too large for fixed notation is cut to 15 places, and
  // a negative one acts as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(Item(c.type, c.precision, c.scientific).FormatValue(c.text, false), c.expected)
        << static_cast<int>(c.type) << "/" << c.precision << "/" << c.scientific << " '" << c.text << "'";
  }
}

// Here the value arrives with its own type, and the result depends on how that type fits the item.
// An absent value (monostate) gives empty text, even for the boolean types.
TEST(HeaderItemTest, FormatRawValueByKindOfValue) {
  struct Case {
    Type type;
    std::int32_t precision;
    bool scientific;
    DynamicValue value;
    const char* expected;
  };
  // A float must be formatted from its own short decimal form: widened to double, 0.1f would show
  // as 0.1000000015 at ten places, not 0.1000000000. An integer given to a DOUBLE item is not
  // converted; it gives a bare "0", without the two decimals the precision asks for. NaN keeps its
  // name whatever the precision.
  const std::vector<Case> cases = {
      {Type::FLOAT, 3, false, 0.1f, "0.100"},
      {Type::FLOAT, 10, false, 0.1f, "0.1000000000"},  // at binary32 precision
      {Type::FLOAT, 3, true, 12345.678f, "1.235E+4"},
      {Type::FLOAT, 1, false, 16777216.0f, "16777216.0"},
      {Type::DOUBLE, 4, false, 1234567.8912, "1234567.8912"},
      {Type::DOUBLE, 3, false, 2.0, "2.000"},
      {Type::DOUBLE, 2, false, std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {Type::DOUBLE, 2, false, std::int32_t{7}, "0"},
      {Type::LONG, 0, false, std::string("abc"), "abc"},
      {Type::LONG, 0, false, std::int32_t{-5}, "-5"},
      {Type::USHORT, 0, false, std::uint16_t{65535}, "65535"},
      {Type::ULONG, 0, false, std::uint32_t{4000000000u}, "4000000000"},
      {Type::CHAR, 0, false, std::int8_t{-3}, "-3"},
      {Type::YESNO, 0, false, true, "Yes"},
      {Type::TRUEFALSE, 0, false, false, "False"},
      {Type::ONOFF, 0, false, true, "On"},
      {Type::ONOFF, 0, false, false, "Off"},
      {Type::DOUBLE, 2, false, std::monostate{}, ""},
      {Type::YESNO, 0, false, std::monostate{}, ""},
      {Type::CHAR_STRING, 0, false, std::string("1.5,2.25"), "1.5,2.25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Item(c.type, c.precision, c.scientific).FormatRawValue(c.value, false), c.expected)
        << static_cast<int>(c.type) << " " << c.expected;
  }
  // The boolean types do not convert: an integer 1 or the string "True" raises an error, although
  // FormatValue would accept that same text.
  EXPECT_THROW(Item(Type::YESNO).FormatRawValue(std::int32_t{1}, false), InvalidCastException);
  EXPECT_THROW(Item(Type::TRUEFALSE).FormatRawValue(std::string("True"), false), InvalidCastException);

  // The second argument decides whether a text is searched for numbers and rewritten. It has no
  // say over a DOUBLE value, which takes the decimal comma even when the argument is false.
  const HeaderItem text = CommaItem(Type::WCHAR_STRING, 20);
  EXPECT_EQ(text.FormatRawValue(std::string("1.5,2.25 V"), true), "1,5;2,25 V");
  EXPECT_EQ(text.FormatRawValue(std::string("1.5,2.25 V"), false), "1.5,2.25 V");
  EXPECT_EQ(CommaItem(Type::DOUBLE, 2).FormatRawValue(12.5, false), "12,50");
}

TEST(HeaderItemTest, NumbersFollowTheCulture) {
  EXPECT_EQ(CommaItem(Type::DOUBLE, 2).FormatValue("12.5", false), "12,50");
  EXPECT_EQ(CommaItem(Type::DOUBLE, 3, true).FormatValue("12345.678", false), "1,235E+4");
  // The comma is not taken for a decimal separator when reading, so the text fails to parse and
  // the fallback zero is printed with the culture's comma.
  EXPECT_EQ(CommaItem(Type::DOUBLE, 2).FormatValue("12,5", false), "0,00");  // input is invariant
  EXPECT_EQ(CommaItem(Type::CHAR_STRING).FormatValue("1.5,2.25", true), "1,5;2,25");
  EXPECT_EQ(CommaItem(Type::CHAR_STRING).FormatValue("1.5,2.25", false), "1.5,2.25");
  EXPECT_EQ(CommaItem(Type::LONG).FormatValue("1.5,2.25", true), "1.5,2.25");  // only texts are analysed
}

TEST(HeaderItemTest, AnalyzeRewritesDecimalNumbersAndLists) {
  // A point with digits on both sides becomes the culture's decimal separator. A list separator is
  // replaced only when it directly follows such a decimal number and a digit comes next, with
  // blanks allowed between. So "1.5,2" becomes "1,5;2", while "2,1.5" keeps its first comma
  // because 2 has no decimals.
  const HeaderItem item = CommaItem(Type::CHAR_STRING);
  struct Case {
    const char* text;
    const char* separators;
    const char* expected;
  };
  // With no separators given, the comma is the one looked for; otherwise each character of the
  // string counts, and the comma no longer does unless it is listed. After a number is complete a
  // further point is left alone, so "1.5.3" gives "1,5.3". Digits of other scripts come out as
  // ASCII digits when they are part of a decimal number.
  const Case cases[] = {
      {"1.5,2.25", "", "1,5;2,25"},
      {"1.5, 2.25 V", "", "1,5; 2,25 V"},
      {"1,2,3", "", "1,2,3"},
      {"1.5,x", "", "1,5,x"},
      {"1.5, x", "", "1,5, x"},
      {"1.5,", "", "1,5,"},
      {"1.5, ", "", "1,5, "},
      {"1.5,2", "", "1,5;2"},
      {"2,1.5", "", "2,1,5"},
      {"v1.25mm", "", "v1,25mm"},
      {"1.", "", "1."},
      {"1.x", "", "1.x"},
      {"1.5.3", "", "1,5.3"},
      {"0.10 to 0.250", "", "0,10 to 0,250"},
      {"1.2345678,524.26541", "", "1,2345678;524,26541"},
      {"1.5;2.5|3.5", ";|", "1,5;2,5;3,5"},
      {"1.5;x", ";", "1,5;x"},  // a separator that starts no list stays as typed
      {"1.5,2.5", ";", "1,5,2,5"},
      {"\xD9\xA1.\xD9\xA5", "", "1,5"},                      // Arabic-Indic digits
      {"\xF0\x9F\x98\x80" "1.5", "", "\xF0\x9F\x98\x80" "1,5"},  // a character beyond the basic plane
      {"", "", ""},
      {"no numbers", "", "no numbers"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(item.Analyze(c.text, c.separators), c.expected) << "'" << c.text << "'";
  }
  // The invariant culture rewrites nothing visible but still joins lists with its separator.
  EXPECT_EQ(Item(Type::CHAR_STRING).Analyze("1.5, 2.25 V"), "1.5, 2.25 V");
}

TEST(HeaderItemTest, SetCultureFallsBackToTheInvariantCulture) {
  // The same item is used to the end, so each call starts from the state the previous one left.
  // The order of the steps matters, above all for the list separator.
  HeaderItem item = Item(Type::DOUBLE, 1);
  EXPECT_TRUE(item.SetCulture("en-US", "", ""));
  EXPECT_EQ(item.Culture().Name(), "en-US");
  EXPECT_EQ(item.ListSeparator(), ",");

  EXPECT_TRUE(item.SetCulture("en-US", "|", ","));
  EXPECT_EQ(item.Culture().DecimalSeparator(), ",");
  EXPECT_EQ(item.ListSeparator(), "|");
  EXPECT_EQ(item.FormatValue("2.25", false), "2,3");  // halves round away from zero

  // The invariant culture cannot take another decimal separator; the list separator stays.
  EXPECT_FALSE(item.SetCulture("", ";", ","));
  EXPECT_TRUE(item.Culture().IsInvariant());
  EXPECT_EQ(item.ListSeparator(), ";");

  // An unknown name changes nothing but the culture.
  EXPECT_FALSE(item.SetCulture("xx-NOWHERE", "#", ""));
  EXPECT_TRUE(item.Culture().IsInvariant());
  EXPECT_EQ(item.ListSeparator(), ";");

  // An empty name with no other decimal separator is a valid request for the invariant culture.
  // The empty list separator resets the ";" left over from before to the default comma.
  EXPECT_TRUE(item.SetCulture("", "", ""));
  EXPECT_TRUE(item.Culture().IsInvariant());
  EXPECT_EQ(item.ListSeparator(), ",");
  EXPECT_EQ(item.FormatValue("2.75", false), "2.8");
}

// A fixed source of two entries. The arrays are public members so that a test can compare the
// pointers an entry holds with the ones handed out here.
class FixedEntry : public Interfaces::ILogEntryAccess {
 public:
  SharedArray<std::string> labels = MakeSharedArray<std::string>({"Pressure", "Voltage"});
  SharedArray<std::string> values = MakeSharedArray<std::string>({"1.5", "300"});
  SharedArray<std::string> Labels() const override { return labels; }
  SharedArray<std::string> Values() const override { return values; }
  std::int32_t Length() const override { return 2; }
};

TEST(LogEntryTest, TakesOverTheSourceArrays) {
  const LogEntry empty;
  EXPECT_EQ(empty.Labels(), nullptr);
  EXPECT_EQ(empty.Values(), nullptr);
  EXPECT_EQ(empty.Length(), 0);

  const FixedEntry source;
  const LogEntry entry(&source);
  EXPECT_EQ(entry.Labels(), source.labels);  // the same arrays
  EXPECT_EQ(entry.Values(), source.values);
  EXPECT_EQ(entry.Length(), 2);

  // Written as try and catch because the parameter name inside the exception is checked as well as
  // its type. The failure line is reached only if the constructor accepts null.
  try {
    LogEntry missing(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "access");
  }
}

TEST(LogRecordsTest, ContainersStartEmptyAndKeepWhatIsSet) {
  MassSpecGenericHeaders headers;
  EXPECT_TRUE(headers.StatusLogHeader().empty());
  EXPECT_TRUE(headers.TrailerExtraHeader().empty());
  EXPECT_TRUE(headers.TuneHeader().empty());
  headers.SetTuneHeader({std::make_shared<HeaderItem>("Spray voltage", Type::FLOAT, 2)});
  const Interfaces::IMassSpecGenericHeaders& view = headers;
  // Stops the test on a wrong size, because the next line would otherwise index an empty list.
  ASSERT_EQ(view.TuneHeader().size(), 1u);
  EXPECT_EQ(view.TuneHeader()[0]->Label(), "Spray voltage");

  auto values = std::make_shared<StatusLogValues>();
  values->SetRetentionTime(1.25);
  values->SetValues({"On", "3.50"});
  StatusLog log;
  // The record was filled before it is handed over. The log holds shared pointers, so the values
  // are read back through the log and not through a separate copy made by this test.
  log.SetStatusLogValues({values});
  EXPECT_EQ(log.StatusLogValues()[0]->RetentionTime(), 1.25);
  EXPECT_TRUE(log.Headers().empty());

  TuneData tune;
  auto record = std::make_shared<TuneDataValues>();
  record->SetID(3);
  tune.SetTuneDataValues({record});
  EXPECT_EQ(tune.TuneDataValues()[0]->ID(), 3);

  TrailerExtraValues trailer;
  EXPECT_EQ(trailer.ScanNumber(), 0);
  trailer.SetScanNumber(12);
  EXPECT_EQ(trailer.ScanNumber(), 12);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
