/*
 * Checks the adapters that turn stored log records into the public log types: status and trailer
 * entries, header items, a single-value status log and an error log entry. The records are built
 * in memory, so no raw file is needed. Values pass through a descriptor that holds label, type and
 * precision, and the expected texts show how that precision shapes them. The tests also fix what
 * happens for null sources, missing values and empty lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "devices/adapters/WrappedLogRecords.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using namespace Corvane::Mirevo::DataModel;
using FileIoStructs::DataTypes;

// The label is stored twice, in the pair and in the descriptor. An empty value ({}) stands for a
// record that has a label but no data.
LabelValuePair Pair(const std::string& label, DataTypes type, std::uint32_t precision, Corvane::Data::DynamicValue v) {
  return LabelValuePair(label, GenericValue(DataDescriptor(label, type, precision), std::move(v)));
}

// Copies at most n texts, so an array longer than the entry's length does not matter here. A null
// array gives an empty list, which then fails the comparison instead of crashing the test.
std::vector<std::string> Texts(const Corvane::Data::SharedArray<std::string>& array, std::int32_t n) {
  if (!array) return {};
  return std::vector<std::string>(array->begin(), array->begin() + std::min<std::ptrdiff_t>(n, array->size()));
}

TEST(WrappedLogRecordsTest, LogEntryFromStatusLogAndTrailerExtra) {
  const std::vector<LabelValuePair> pairs = {
      Pair("Heading:", DataTypes::Empty, 0, {}),
      Pair("Voltage", DataTypes::Double, 2, 40.25),
      Pair("Missing", DataTypes::Double, 2, {}),
  };
  auto status = std::make_shared<StatusLogEntry>();
  status->RetentionTime = 1.5;
  status->ValuePairs = pairs;
  const WrappedLogEntry fromStatus{std::shared_ptr<const StatusLogEntry>(status)};
  const WrappedLogEntry fromTrailer(std::make_shared<const std::vector<LabelValuePair>>(pairs));
  // Both sources hold the same pairs and must give the same texts. The heading and the missing
  // double both become empty strings, so labels and values stay aligned by index.
  for (const auto* entry : {&fromStatus, &fromTrailer}) {
    ASSERT_EQ(entry->Length(), 3);
    EXPECT_EQ(Texts(entry->Labels(), 3), (std::vector<std::string>{"Heading:", "Voltage", "Missing"}));
    EXPECT_EQ(Texts(entry->Values(), 3), (std::vector<std::string>{"", "40.25", ""}));
  }
  try {
    // The typed null pointer picks the constructor, since a bare nullptr would fit both. The
    // parameter name then tells which one threw, and ADD_FAILURE catches the case where none did.
    WrappedLogEntry(std::shared_ptr<const StatusLogEntry>());
    ADD_FAILURE() << "no error";
  } catch (const Corvane::Data::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "statusLog");
  }
  try {
    WrappedLogEntry(std::shared_ptr<const std::vector<LabelValuePair>>());
    ADD_FAILURE() << "no error";
  } catch (const Corvane::Data::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "trailerExtra");
  }
}

TEST(WrappedLogRecordsTest, HeaderItemsOnePerDescriptorInOrder) {
  auto descriptors = std::make_shared<DataDescriptors>(3);
  descriptors->AddItem(DataDescriptor("Source Voltage", DataTypes::Double, 2));
  // The number carries two facts: 0x10003 is 0x10000 plus 3, read back as scientific notation with
  // precision 3. For the string below, the same field is its length, 12.
  descriptors->AddItem(DataDescriptor("Scientific", DataTypes::Float, 0x10003));
  descriptors->AddItem(DataDescriptor("Name", DataTypes::CharString, 12));
  const auto items = WrappedHeaderItems::Create(descriptors);
  ASSERT_EQ(items.size(), 3u);
  struct Expected {
    const char* label;
    Corvane::Data::GenericDataTypes type;
    std::int32_t lengthOrPrecision;
    bool scientific;
  } const expected[] = {
      {"Source Voltage", Corvane::Data::GenericDataTypes::DOUBLE, 2, false},
      {"Scientific", Corvane::Data::GenericDataTypes::FLOAT, 3, true},
      {"Name", Corvane::Data::GenericDataTypes::CHAR_STRING, 12, false},
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(items[i]->Label(), expected[i].label);
    EXPECT_EQ(items[i]->DataType(), expected[i].type);
    EXPECT_EQ(items[i]->StringLengthOrPrecision(), expected[i].lengthOrPrecision);
    EXPECT_EQ(items[i]->IsScientificNotation(), expected[i].scientific);
    EXPECT_EQ(items[i]->ListSeparator(), ",");
  }
  EXPECT_THROW(WrappedHeaderItems::Create(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(WrappedLogRecordsTest, SingleValueStatusLogTakesEachEntrysFirstValue) {
  WrappedSingleValueStatusLog log;
  // Copying an empty list is valid and leaves both columns empty.
  log.CopyFrom({});
  EXPECT_TRUE(log.Times().empty());
  EXPECT_TRUE(log.Values().empty());
  const std::vector<StatusLogEntry> entries = {
      {0.5, {Pair("Voltage", DataTypes::Double, 1, 12.25), Pair("Other", DataTypes::Long, 0, std::int32_t{7})}},
      {1.5, {Pair("Voltage", DataTypes::Double, 1, 13.0)}},
  };
  // With precision 1 the first values become 12.3 and 13.0. 12.25 is exact in binary, so 12.3
  // shows that a tie rounds away from zero. The second pair of the first entry is not taken.
  log.CopyFrom(entries);
  EXPECT_EQ(log.Times(), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(log.Values(), (std::vector<std::string>{"12.3", "13.0"}));
  // An entry without values fails and leaves the log as it was.
  const std::vector<StatusLogEntry> damaged = {entries[0], {2.5, {}}};
  // The good entry comes first on purpose: a copy that filled the log as it went would leave just
  // the time 0.5 behind when the second entry threw.
  EXPECT_THROW(log.CopyFrom(damaged), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_EQ(log.Times(), (std::vector<double>{0.5, 1.5}));
}

TEST(WrappedLogRecordsTest, ErrorLogEntryCopiesOrIsEmpty) {
  const ErrorLogItem item("Pump pressure low", 3.25);
  const WrappedErrorLogEntry entry(&item);
  EXPECT_EQ(entry.Message(), "Pump pressure low");
  EXPECT_EQ(entry.RetentionTime(), 3.25);
  // A null item is accepted here, unlike a null status log or trailer, and gives an empty message
  // at time 0.
  const WrappedErrorLogEntry none(nullptr);
  EXPECT_EQ(none.Message(), "");
  EXPECT_EQ(none.RetentionTime(), 0.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
