/*
 * Checks how channel headers are written to a generic log and read back from it. CreateLog yields
 * two parallel lists, items with label, type and length or precision, and the values; the
 * importing constructors compare the items with the layout they expect and take the values by
 * position. That layout is an optional version, the common fields, the fields of the 2D or 3D
 * kind, and optional extra properties behind a count. The error tests start from a good log,
 * damage one place and compare the exact message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records/ChannelHeaderBase.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Items = std::vector<std::shared_ptr<HeaderItem>>;
using Values = std::vector<DynamicValue>;

ChannelProperty Property(std::string name, std::string text, double number, std::int32_t digits, std::string units) {
  ChannelProperty property;
  property.SetName(std::move(name));
  property.SetStringValue(std::move(text));
  property.SetNumericValue(number);
  property.SetDigits(digits);
  property.SetUnits(std::move(units));
  return property;
}

// Leaves out the version and extra properties, so its log has exactly 10 items at fixed indexes: 0
// is the name, 3 the decimal places, 4 and 5 the range, 9 the label. Setting a version moves each
// of them up by one.
ChannelHeader2D Sample2D() {
  ChannelHeader2D header;
  header.SetName("Channel A");
  header.SetSamplingUnits("Hz");
  header.SetSignalUnit("mAU");
  header.SetDecimalPlaces(3);
  header.SetSignalRange(std::make_shared<Range>(-10.0, 2000.0));
  header.SetIsContinuous(true);
  header.SetDeviceName("UV detector");
  header.SetNeedsEvaluation(true);
  header.SetLabel("254 nm");
  return header;
}

std::vector<std::string> Labels(const ChannelHeaderLog& log) {
  std::vector<std::string> labels;
  for (const auto& item : log.Items) labels.push_back(item->Label());
  return labels;
}

TEST(ChannelHeaderTest, NewHeadersAreEmpty) {
  const ChannelHeader2D header2D;
  EXPECT_EQ(header2D.Version(), "");
  EXPECT_EQ(header2D.Name(), "");
  EXPECT_EQ(header2D.Label(), "");
  // The range is a null pointer until one is set, so code that reads it has to check first.
  EXPECT_EQ(header2D.SignalRange(), nullptr);
  EXPECT_TRUE(header2D.ExtendedProperties().empty());
  const ChannelHeader3D header3D;
  EXPECT_EQ(header3D.ScanUnit(), "");
  EXPECT_EQ(header3D.DetectorKind(), "");
  // The range takes two items, minimum and maximum, within these 8. A plain 2D log thus has 8 + 2
  // = 10 items and a 3D log 8 + 3 = 11.
  EXPECT_EQ(ChannelHeaderBase::NumChannelHeaderBaseProperties, 8);
  EXPECT_EQ(ChannelHeader2D::Num2DSpecificProperties, 2);
  EXPECT_EQ(ChannelHeader3D::Num3DSpecificProperties, 3);
}

TEST(ChannelHeaderTest, TwoDimensionalLogLayoutAndTypes) {
  const ChannelHeaderLog log = Sample2D().CreateLog();
  const std::vector<std::string> expected = {"Name",          "Sampling units", "Signal unit",      "Decimal places",
                                             "Minimum",       "Maximum",        "Is continuous",    "Device name",
                                             "Needs evaluation", "Label"};
  EXPECT_EQ(Labels(log), expected);
  // Item i describes value i, so the lists must have equal length; the assert also keeps the
  // indexed reads below in bounds.
  ASSERT_EQ(log.Values.size(), log.Items.size());
  EXPECT_EQ(log.Items[0]->DataType(), GenericDataTypes::WCHAR_STRING);
  // This field of an item has two uses: the length for a string, the number of decimals for a
  // floating-point value.
  EXPECT_EQ(log.Items[0]->StringLengthOrPrecision(), 9);  // "Channel A"
  EXPECT_EQ(log.Items[3]->DataType(), GenericDataTypes::LONG);
  EXPECT_EQ(log.Items[4]->DataType(), GenericDataTypes::DOUBLE);
  EXPECT_EQ(log.Items[4]->StringLengthOrPrecision(), 3);  // the decimal places
  EXPECT_EQ(log.Items[6]->DataType(), GenericDataTypes::TRUEFALSE);
  EXPECT_EQ(std::get<double>(log.Values[4]), -10.0);
  EXPECT_EQ(std::get<double>(log.Values[5]), 2000.0);
  EXPECT_EQ(std::get<bool>(log.Values[8]), true);
  EXPECT_EQ(std::get<std::string>(log.Values[9]), "254 nm");

  ChannelHeader2D versioned = Sample2D();
  versioned.SetVersion("2");
  const ChannelHeaderLog withVersion = versioned.CreateLog();
  // A version item is written when the version is not empty, and it comes first: 10 + 1 = 11.
  ASSERT_EQ(withVersion.Items.size(), 11u);
  EXPECT_EQ(withVersion.Items[0]->Label(), "Version");
  EXPECT_EQ(std::get<std::string>(withVersion.Values[0]), "2");

  // Without a signal range the minimum and maximum are written as 0.
  const ChannelHeaderLog noRange = ChannelHeader2D().CreateLog();
  EXPECT_EQ(std::get<double>(noRange.Values[4]), 0.0);
  EXPECT_EQ(std::get<double>(noRange.Values[5]), 0.0);
}

TEST(ChannelHeaderTest, RoundTripsWithVersionAndExtraProperties) {
  ChannelHeader2D header = Sample2D();
  header.SetVersion("3");
  header.SetExtendedProperties({Property("Lamp", "Deuterium", 1200.5, 1, "h"), Property("Slit", "", 4.0, 0, "nm")});
  const ChannelHeaderLog log = header.CreateLog();
  const std::vector<std::string> labels = Labels(log);
  // One version, ten fixed items, one count and two properties of five items each. The count is
  // therefore at index 11 and the first property starts at 12, which puts its numeric value at 14.
  ASSERT_EQ(labels.size(), 1u + 10u + 1u + 10u);
  EXPECT_EQ(labels[11], "Additional data");
  EXPECT_EQ(std::get<std::int32_t>(log.Values[11]), 2);
  const std::vector<std::string> propertyLabels(labels.begin() + 12, labels.end());
  EXPECT_EQ(propertyLabels, (std::vector<std::string>{"1: Name", "1: String value", "1: Numeric value", "1: Digits",
                                                      "1: Units", "2: Name", "2: String value", "2: Numeric value",
                                                      "2: Digits", "2: Units"}));
  EXPECT_EQ(log.Items[14]->StringLengthOrPrecision(), 1);  // numeric value with its digits

  const ChannelHeader2D copy(log.Items, log.Values);
  EXPECT_EQ(copy.Version(), "3");
  EXPECT_EQ(copy.Name(), "Channel A");
  EXPECT_EQ(copy.SamplingUnits(), "Hz");
  EXPECT_EQ(copy.SignalUnit(), "mAU");
  EXPECT_EQ(copy.DecimalPlaces(), 3);
  ASSERT_NE(copy.SignalRange(), nullptr);
  // Compared by value: the log carries just the two numbers, so the import has to build a new
  // range from them.
  EXPECT_EQ(*copy.SignalRange(), Range(-10.0, 2000.0));
  EXPECT_TRUE(copy.IsContinuous());
  EXPECT_EQ(copy.DeviceName(), "UV detector");
  EXPECT_TRUE(copy.NeedsEvaluation());
  EXPECT_EQ(copy.Label(), "254 nm");
  ASSERT_EQ(copy.AdditionalProperties().size(), 2u);
  EXPECT_EQ(copy.ExtendedProperties()[0].Name(), "Lamp");
  EXPECT_EQ(copy.ExtendedProperties()[0].StringValue(), "Deuterium");
  EXPECT_EQ(copy.ExtendedProperties()[0].NumericValue(), 1200.5);
  EXPECT_EQ(copy.ExtendedProperties()[0].Digits(), 1);
  EXPECT_EQ(copy.ExtendedProperties()[0].Units(), "h");
  EXPECT_EQ(copy.ExtendedProperties()[1].Name(), "Slit");
  EXPECT_EQ(copy.ExtendedProperties()[1].Units(), "nm");
}

TEST(ChannelHeaderTest, ThreeDimensionalRoundTripAndBothLabelSpellings) {
  ChannelHeader3D header;
  header.SetName("PDA");
  header.SetSignalRange(std::make_shared<Range>(0.0, 1.0));
  header.SetDetectorKind("Diode array");
  header.SetScanUnit("nm");
  header.SetState("Ready");
  ChannelHeaderLog log = header.CreateLog();
  const std::vector<std::string> labels = Labels(log);
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(labels.begin() + 8, labels.end()),
            (std::vector<std::string>{"Detector Kind", "Scan Unit", "State"}));

  const ChannelHeader3D copy(log.Items, log.Values);
  EXPECT_EQ(copy.DetectorKind(), "Diode array");
  EXPECT_EQ(copy.ScanUnit(), "nm");
  EXPECT_EQ(copy.State(), "Ready");

  // Writing uses the capital spelling, while reading also takes the small one for these two
  // labels. That leniency is not general: "name" for "Name" is rejected further down. The change
  // is made in the items themselves, after copy has been read from them.
  log.Items[8]->SetLabel("Detector kind");
  log.Items[9]->SetLabel("Scan unit");
  const ChannelHeader3D lower(log.Items, log.Values);
  EXPECT_EQ(lower.DetectorKind(), "Diode array");
  EXPECT_EQ(lower.ScanUnit(), "nm");
}

// Runs an import that must fail with an ArgumentException of exactly this message. The null error
// is caught first so that it counts as a failure even where it is a kind of ArgumentException;
// other exceptions escape and fail the test.
void ExpectArgumentError(const std::function<void()>& import, const std::string& message) {
  try {
    import();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const ArgumentNullException& e) {
    ADD_FAILURE() << "argument-null error " << e.ParamName() << ", expected " << message;
  } catch (const ArgumentException& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

TEST(ChannelHeaderTest, ImportRejectsLogsOfAnotherShape) {
  const ChannelHeaderLog good = Sample2D().CreateLog();
  const Items nine(good.Items.begin(), good.Items.begin() + 9);
  const Values nineValues(good.Values.begin(), good.Values.begin() + 9);

  try {
    // The pointer form allows a list to be absent. Each call leaves out one of the two, and the
    // parameter name tells which.
    ChannelHeader2D(nullptr, &good.Values);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "logHeader");
  }
  try {
    ChannelHeader2D(&good.Items, nullptr);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "log");
  }
  const std::string sameNumber = "Log Header and Log Record must have same number of entries";
  ExpectArgumentError([&] { ChannelHeader2D(good.Items, nineValues); }, sameNumber);
  // Two empty lists do have the same length, yet they are refused with this message, so emptiness
  // is tested together with the lengths.
  ExpectArgumentError([] { ChannelHeader2D(Items{}, Values{}); }, sameNumber);
  ExpectArgumentError([&] { ChannelHeader2D(nine, nineValues); }, "Incorrect log format");
  // A 2D log has 10 items and a 3D header needs 11. The message is the one for a wrong count, not
  // for a wrong label, so the count is checked before the labels.
  ExpectArgumentError([&] { ChannelHeader3D(good.Items, good.Values); }, "Incorrect log format");

  // With "Version" first the log needs one more item.
  Items versioned = nine;
  Values versionedValues = nineValues;
  versioned.insert(versioned.begin(), std::make_shared<HeaderItem>("Version", GenericDataTypes::WCHAR_STRING, 1));
  versionedValues.insert(versionedValues.begin(), std::string("1"));
  // The log now has 10 items, which would do without a version, but the leading version raises the
  // minimum to 11. Adding the label item back makes 11, and the import succeeds.
  ExpectArgumentError([&] { ChannelHeader2D(versioned, versionedValues); }, "Incorrect log format");
  versioned.push_back(good.Items[9]);
  versionedValues.push_back(good.Values[9]);
  EXPECT_EQ(ChannelHeader2D(versioned, versionedValues).Version(), "1");
  EXPECT_EQ(ChannelHeader2D(good.Items, good.Values).Name(), "Channel A");
}

TEST(ChannelHeaderTest, ImportNamesTheFirstMismatchedItem) {
  const ChannelHeaderLog good = Sample2D().CreateLog();
  // Describes one damaged item. The expected label is the correct one for that position, since the
  // message names what should have been there and not what was found.
  struct Case {
    std::size_t index;
    std::function<void(HeaderItem&)> damage;
    const char* expectedLabel;
  };
  // Near misses on purpose: a label in other letter case or with one letter more, and types that
  // are close relatives of the right one. SHORT is refused for LONG even though the value itself
  // is unchanged.
  const Case cases[] = {
      {0, [](HeaderItem& item) { item.SetLabel("name"); }, "Name"},
      {3, [](HeaderItem& item) { item.SetDataType(GenericDataTypes::SHORT); }, "Decimal places"},
      {5, [](HeaderItem& item) { item.SetDataType(GenericDataTypes::FLOAT); }, "Maximum"},
      {6, [](HeaderItem& item) { item.SetDataType(GenericDataTypes::YESNO); }, "Is continuous"},
      {9, [](HeaderItem& item) { item.SetLabel("Labels"); }, "Label"},
  };
  for (const auto& c : cases) {
    Items items;
    // The list holds shared pointers, so copying the list alone would let the damage reach the
    // good log and spoil the later cases.
    for (const auto& item : good.Items) items.push_back(std::make_shared<HeaderItem>(*item));
    c.damage(*items[c.index]);
    ExpectArgumentError([&] { ChannelHeader2D(items, good.Values); },
                        std::string("Log Header is not in the expected format: ") + c.expectedLabel);
  }
  Items missingItem = good.Items;
  // Replaces a pointer in the copied list, not the item it pointed to, so the good log stays
  // whole. A missing item is reported by the label expected at its position.
  missingItem[7] = nullptr;
  ExpectArgumentError([&] { ChannelHeader2D(missingItem, good.Values); },
                      "Log Header is not in the expected format: Device name");

  Values wrongKind = good.Values;
  // The items still describe a string, so the layout check passes and the failure comes later,
  // when the value is read; hence the different exception type.
  wrongKind[0] = 12.0;  // a number where the name is expected
  EXPECT_THROW(ChannelHeader2D(good.Items, wrongKind), InvalidCastException);
}

TEST(ChannelHeaderTest, ExtraPropertyCountsThatTheItemsCannotHoldGiveNoProperties) {
  ChannelHeader2D header = Sample2D();
  header.SetExtendedProperties({Property("Lamp", "Deuterium", 1.0, 0, "h")});
  const ChannelHeaderLog log = header.CreateLog();
  // Without a version the count follows the ten fixed items, and the five items of the one
  // property occupy indexes 11 to 15.
  const std::size_t countAt = 10;
  // Just five items follow the count, enough for one property. A count of 2 would need ten, and
  // INT32_MAX times five does not fit in 32 bits, so the comparison must not rest on a 32-bit
  // product. Too large, negative and zero counts alike give an empty list, with no error and no
  // partial result.
  for (const std::int32_t count : {2, 1000000, INT32_MAX, -1, 0}) {
    Values values = log.Values;
    values[countAt] = count;
    const ChannelHeader2D copy(log.Items, values);
    EXPECT_TRUE(copy.ExtendedProperties().empty()) << count;
  }
  // A damaged property item is named in full.
  Items items;
  for (const auto& item : log.Items) items.push_back(std::make_shared<HeaderItem>(*item));
  // Index 13 is the third item of the first property, after its name and string value.
  items[countAt + 3]->SetLabel("1: Numeric");
  ExpectArgumentError([&] { ChannelHeader2D(items, log.Values); },
                      "Log Header is not in the expected format: 1: Numeric value");
  // "Additional data" itself must be an integer item.
  items = log.Items;
  // The value is still an integer here; the declared type of the item alone causes the refusal.
  items[countAt] = std::make_shared<HeaderItem>("Additional data", GenericDataTypes::DOUBLE, 0);
  ExpectArgumentError([&] { ChannelHeader2D(items, log.Values); },
                      "Log Header is not in the expected format: Additional data");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
