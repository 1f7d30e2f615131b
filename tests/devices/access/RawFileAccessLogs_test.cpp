// The label/value records through the reader: trailer extra, tune data, status log and error
// log of a written file, compared with what the builder stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane;
using Texts = std::vector<std::string>;
using Data::DynamicValue;
using Data::SharedArraySize;

// The arrays are shared pointers that may be null; a null one compares as an empty list.
Texts Of(const Data::SharedArray<std::string>& array) { return array ? *array : Texts{}; }

struct HeaderRow {
  std::string label;
  Data::GenericDataTypes type;
  std::int32_t lengthOrPrecision;
};

// The size check must be fatal, because the loop indexes both lists by the same position. A failed
// ASSERT leaves only this helper, so the calling test goes on with its other checks.
void ExpectHeader(const std::vector<std::shared_ptr<Data::Business::HeaderItem>>& items,
                  const std::vector<HeaderRow>& expected) {
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->Label(), expected[i].label);
    EXPECT_EQ(items[i]->DataType(), expected[i].type) << expected[i].label;
    EXPECT_EQ(items[i]->StringLengthOrPrecision(), expected[i].lengthOrPrecision) << expected[i].label;
  }
}

const Texts kTrailerLabels = {"Charge State:", "Monoisotopic M/Z:", "Ion Injection Time (ms):", "Scan Description:",
                              "Lock Mass:"};
// One row for each scan, as formatted text. The number of decimals follows the header: a precision
// of 4 turns 500.25 into "500.2500", and a precision of 2 turns 12.5 into "12.50". The ONOFF field
// reads as "On" or "Off".
const std::vector<Texts> kTrailerTexts = {{"2", "500.2500", "12.50", "MS2 #0", "On"},
                                          {"3", "501.2500", "25.00", "MS2 #1", "Off"},
                                          {"4", "502.2500", "37.50", "MS2 #2", "On"}};

TEST(RawFileAccessLogsTest, TrailerExtraOfEveryScanEqualsTheStoredRecord) {
  const TempFile file(MsRawFileFixture::WithLogs().Build());
  const auto reader = OpenMs(file);
  using T = Data::GenericDataTypes;
  // The third value is the length for string fields and the number of decimals for DOUBLE and
  // FLOAT fields; the LONG and ONOFF fields hold 0.
  ExpectHeader(reader->GetTrailerExtraHeaderInformation(), {{"Charge State:", T::LONG, 0},
                                                            {"Monoisotopic M/Z:", T::DOUBLE, 4},
                                                            {"Ion Injection Time (ms):", T::FLOAT, 2},
                                                            {"Scan Description:", T::CHAR_STRING, 8},
                                                            {"Lock Mass:", T::ONOFF, 0}});
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    const auto k = static_cast<std::size_t>(scan - 1);
    const auto entry = reader->GetTrailerExtraInformation(scan);
    EXPECT_EQ(Of(entry->Labels()), kTrailerLabels);
    EXPECT_EQ(Of(entry->Values()), kTrailerTexts[k]);
    EXPECT_EQ(reader->GetTrailerExtraValues(scan, true), kTrailerTexts[k]);
    // Rebuilds the stored record from the zero-based index k. For scan 2, k is 1, which gives 3,
    // 501.25, 25.0f, "MS2 #1" and false. The C++ type matters as much as the number, since the
    // injection time has to be a float and the charge a 32-bit integer to match the header.
    const std::vector<DynamicValue> typed = {DynamicValue(static_cast<std::int32_t>(2 + k)),
                                             DynamicValue(500.25 + static_cast<double>(k)),
                                             DynamicValue(12.5f * static_cast<float>(k + 1)),
                                             DynamicValue(std::string("MS2 #") + std::to_string(k)),
                                             DynamicValue(k % 2 == 0)};
    EXPECT_EQ(reader->GetTrailerExtraValues(scan), typed);
    // Reading one field at a time must give the same typed values as reading the whole record.
    for (std::int32_t item = 0; item < 5; ++item) {
      EXPECT_EQ(reader->GetTrailerExtraValue(scan, item), typed[static_cast<std::size_t>(item)]) << scan << " " << item;
    }
    // Unformatted numbers are the shortest texts that read back to the same value.
    EXPECT_EQ(reader->GetTrailerExtraValues(scan, false)[1], k == 0 ? "500.25" : k == 1 ? "501.25" : "502.25");
  }
}

// Two kinds of failure are kept apart. A bad item, or a scan of the device that has no record, is
// an ArgumentOutOfRangeException naming its parameter; a scan number outside the device is an
// IndexOutOfRangeException with the range in its text.
TEST(RawFileAccessLogsTest, TrailerExtraFailuresNameTheirArgument) {
  // Two records for three scans: the third scan lies in the device but has no record.
  MsRawFileFixture f = MsRawFileFixture::WithLogs();
  // Scan 3 stays in the scan index, so the reader accepts its number and only the lookup of the
  // record can fail.
  f.trailerRecords.pop_back();
  const TempFile file(f.Build());
  const auto reader = OpenMs(file);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string param;
    std::string message;
  };
  const std::string noRecord = "There is no record available for scan 3. Available records: 2. Refer to Run Header";
  const std::string badItem = "Item is not a valid field offset into the trailer";
  const Case cases[] = {
      {"item past the header", [&] { reader->GetTrailerExtraValue(1, 5); }, "item", badItem},
      {"negative item", [&] { reader->GetTrailerExtraValue(2, -1); }, "item", badItem},
      {"scan without record, one value", [&] { reader->GetTrailerExtraValue(3, 0); }, "scanNumber", noRecord},
      {"scan without record, all values", [&] { reader->GetTrailerExtraValues(3); }, "scanNumber", noRecord},
      {"scan without record, pairs", [&] { reader->GetTrailerExtraInformation(3); }, "scanNumber", noRecord},
  };
  for (const auto& c : cases) {
    // EXPECT_THROW checks just the type, so the exception is caught by hand to compare the
    // parameter name and the message as well. ADD_FAILURE is reached only when the call returns
    // normally.
    try {
      c.call();
      ADD_FAILURE() << c.what;
    } catch (const Data::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), c.param) << c.what;
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  // The numbers directly below and above the three scans, to pin both ends of the range.
  for (const std::int32_t scan : {0, 4}) {
    try {
      reader->GetTrailerExtraValue(scan, 0);
      ADD_FAILURE() << scan;
    } catch (const Data::IndexOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "The scan number must be >= 1 and <= 3.");
    }
  }
  // The failed calls above must leave the reader usable, and the shortened record list must still
  // serve the scans it covers.
  EXPECT_EQ(reader->GetTrailerExtraValues(2, true), kTrailerTexts[1]);
}

// With no records at all the scan number is not checked: -5 and 99 get the same empty answer as
// scans 1 and 3. This differs from a device that has some records, where a number outside the
// scans is a failure.
TEST(RawFileAccessLogsTest, ADeviceWithoutTrailerRecordsHasEmptyRecordsForAnyScan) {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.trailerHeader = GenericHeaderBuilder().Add(kLong, 0, "Scan:");  // a header, no records
  const TempFile file(f.Build());
  const auto reader = OpenMs(file);
  for (const std::int32_t scan : {-5, 1, 3, 99}) {
    EXPECT_EQ(SharedArraySize(reader->GetTrailerExtraInformation(scan)->Values()), 0u) << scan;
    EXPECT_TRUE(reader->GetTrailerExtraValues(scan, true).empty()) << scan;
  }
  // The stored header has one field, yet without records the reader reports no header either.
  EXPECT_TRUE(reader->GetTrailerExtraHeaderInformation().empty());
}

// Tune records are numbered from 0, unlike scans, which start at 1. An index outside the two
// records is answered with an empty record and does not throw.
TEST(RawFileAccessLogsTest, TuneDataRecordsAndTheirEdges) {
  const TempFile file(MsRawFileFixture::WithLogs().Build());
  const auto reader = OpenMs(file);
  using T = Data::GenericDataTypes;
  EXPECT_EQ(reader->GetTuneDataCount(), 2);
  ExpectHeader(
      reader->GetTuneDataHeaderInformation(),
      {{"Spray Voltage (kV):", T::DOUBLE, 2}, {"Sheath Gas On:", T::YESNO, 0}, {"Source:", T::WCHAR_STRING, 6}});
  const std::vector<Texts> texts = {{"3.50", "Yes", "ESI"}, {"4.25", "No", "APCI"}};
  const std::vector<std::vector<DynamicValue>> typed = {
      {DynamicValue(3.5), DynamicValue(true), DynamicValue(std::string("ESI"))},
      {DynamicValue(4.25), DynamicValue(false), DynamicValue(std::string("APCI"))}};
  for (std::int32_t k = 0; k < 2; ++k) {
    const auto entry = reader->GetTuneData(k);
    EXPECT_EQ(Of(entry->Labels()), (Texts{"Spray Voltage (kV):", "Sheath Gas On:", "Source:"}));
    EXPECT_EQ(Of(entry->Values()), texts[static_cast<std::size_t>(k)]);
    const auto values = reader->GetTuneDataValues(k, true);
    EXPECT_EQ(values->ID(), k);
    EXPECT_EQ(values->Values(), texts[static_cast<std::size_t>(k)]);
    EXPECT_EQ(reader->GetTuneDataValues(k), typed[static_cast<std::size_t>(k)]);
  }
  // Unformatted text drops the padding of the header's precision: the same value reads "3.50" with
  // formatting and "3.5" without.
  EXPECT_EQ(reader->GetTuneDataValues(0, false)->Values()[0], "3.5");
  for (const std::int32_t outside : {-1, 2, 1000}) {
    EXPECT_TRUE(reader->GetTuneDataValues(outside).empty()) << outside;
    EXPECT_EQ(SharedArraySize(reader->GetTuneData(outside)->Values()), 0u) << outside;
    const auto values = reader->GetTuneDataValues(outside, true);
    // The empty answer still carries the index that was asked for, even when it is negative.
    EXPECT_EQ(values->ID(), outside);
    EXPECT_TRUE(values->Values().empty());
  }
}

// The first label has the type Null: it carries no value but still takes a position, so the
// voltage is field 1 and the pump hours are field 6.
const Texts kStatusLabels = {"Source", "Source Voltage (kV):", "Vacuum (Torr):", "Pump State:", "Ready:", "Spray:",
                             "Pump Hours:"};
// The empty first text belongs to the Null field. The vacuum is in scientific notation with three
// decimals and a three-digit exponent, so 0.000015 reads "1.500e-005".
const std::vector<Texts> kStatusTexts = {{"", "4.50", "1.500e-005", "Running", "Yes", "On", "1200"},
                                         {"", "4.52", "2.000e-005", "Running", "Yes", "On", "1201"},
                                         {"", "4.49", "1.250e-005", "Idle", "No", "Off", "1202"}};

TEST(RawFileAccessLogsTest, StatusLogRecordsEqualTheStoredRecords) {
  const TempFile file(MsRawFileFixture::WithLogs().Build());
  const auto reader = OpenMs(file);
  using T = Data::GenericDataTypes;
  EXPECT_EQ(reader->GetStatusLogEntriesCount(), 3);
  ExpectHeader(reader->GetStatusLogHeaderInformation(),
               {{"Source", T::Null, 0}, {"Source Voltage (kV):", T::DOUBLE, 2}, {"Vacuum (Torr):", T::FLOAT, 3},
                {"Pump State:", T::CHAR_STRING, 12}, {"Ready:", T::YESNO, 0}, {"Spray:", T::ONOFF, 0},
                {"Pump Hours:", T::LONG, 0}});
  EXPECT_TRUE(reader->GetStatusLogHeaderInformation()[2]->IsScientificNotation());
  // Kept in single precision, as the log stores them. 0.05f widened to double is not equal to the
  // literal 0.05, so the comparisons below start from the float.
  const float times[] = {0.05f, 0.15f, 0.25f};
  for (std::int32_t k = 0; k < 3; ++k) {
    const auto values = reader->GetStatusLogValues(k, true);
    EXPECT_EQ(values->RetentionTime(), static_cast<double>(times[k]));
    EXPECT_EQ(values->Values(), kStatusTexts[static_cast<std::size_t>(k)]);
    // The argument is an integer, which picks the overload that reads by index; a double would
    // look up the entry by time.
    const auto entry = reader->GetStatusLogEntry(k);
    EXPECT_EQ(entry->Time(), times[k]);
    ASSERT_EQ(entry->Values().size(), 7u);
    EXPECT_EQ(entry->Values()[6], DynamicValue(static_cast<std::int32_t>(1200 + k)));
    // The stored times are distinct and already ascending, so the time-ordered entry k and the
    // stored entry k have to be the same record.
    EXPECT_EQ(reader->GetSortedStatusLogEntry(k)->Values()[1], entry->Values()[1]);
  }
  EXPECT_EQ(reader->GetStatusLogValues(0, false)->Values()[1], "4.5");
  // The numeric fields are listed and the Null, string, yes/no and on/off fields are left out. The
  // number in each pair is the position in the full header, not in this list, which is why the
  // third entry says 6.
  EXPECT_EQ(reader->StatusLogPlottableData(),
            (std::vector<std::pair<std::string, std::int32_t>>{
                {"Source Voltage (kV):", 1}, {"Vacuum (Torr):", 2}, {"Pump Hours:", 6}}));
  // Takes a header position: 1 is the voltage, whereas entry 1 of the plottable list above is the
  // vacuum.
  const auto voltage = reader->GetStatusLogAtPosition(1);
  EXPECT_EQ(voltage->Times(), (std::vector<double>{times[0], times[1], times[2]}));
  EXPECT_EQ(voltage->Values(), (Texts{"4.50", "4.52", "4.49"}));
  // Unlike tune data, an index outside the status log is an error, both just below the first
  // record and just past the last.
  for (const std::int32_t outside : {-1, 3}) {
    try {
      reader->GetStatusLogValues(outside, true);
      ADD_FAILURE() << outside;
    } catch (const Data::ArgumentException& e) {
      EXPECT_STREQ(e.what(), "index out of range");
    }
  }
}

TEST(RawFileAccessLogsTest, StatusLogAtATimeIsTheNearestRecordTiesToTheEarlier) {
  const TempFile file(MsRawFileFixture::WithLogs().Build());
  const auto reader = OpenMs(file);
  // The midpoints are computed from the widened floats, because the tie must be exact to show
  // which record wins.
  const double t0 = 0.05f, t1 = 0.15f, t2 = 0.25f;
  // A time before the first record takes record 0 and a time after the last takes record 2. At the
  // exact midpoint of t0 and t1 the earlier record wins, and 1e-9 more moves on to record 1. The
  // time 0.2 lies just below the midpoint of t1 and t2, since 0.15f is slightly more than 0.15, so
  // it still belongs to record 1.
  const struct {
    double time;
    std::size_t record;
  } cases[] = {{-1.0, 0}, {0.0, 0}, {t0, 0}, {(t0 + t1) / 2, 0}, {(t0 + t1) / 2 + 1e-9, 1}, {t1, 1},
               {0.2, 1},  {0.21, 2}, {t2, 2}, {99.0, 2}};
  for (const auto& c : cases) {
    const auto entry = reader->GetStatusLogForRetentionTime(c.time);
    EXPECT_EQ(Of(entry->Labels()), kStatusLabels) << c.time;
    EXPECT_EQ(Of(entry->Values()), kStatusTexts[c.record]) << c.time;
    // The time is a double, so this is the lookup by time and must choose the same record as the
    // labelled form above.
    EXPECT_EQ(reader->GetStatusLogEntry(c.time)->Values()[1],
              DynamicValue(std::vector<double>{4.5, 4.52, 4.49}[c.record]))
        << c.time;
  }
}

// Records stamped with the time of the record before them are one entry: the count is that of
// the time-ordered entries, so that every index below it reads a sorted entry (the status-log
// trends walk them so), while the stored records stay readable by their own index.
TEST(RawFileAccessLogsTest, StatusLogCountIsTheNumberOfTimeOrderedEntries) {
  auto fixture = MsRawFileFixture::WithLogs();
  // The first two records share the time 0.05f. Three stored records therefore make two
  // time-ordered entries, the first with pump hours of 1200 and the second with 1202; the record
  // with 1201 is reachable through its stored index alone.
  fixture.statusRecords = {{0.05f, MsRawFileFixture::StatusRecord(0)},
                           {0.05f, MsRawFileFixture::StatusRecord(1)},
                           {0.25f, MsRawFileFixture::StatusRecord(2)}};
  const TempFile file(fixture.Build());
  const auto reader = OpenMs(file);
  // Fatal, because the sorted reads below rely on exactly two entries.
  ASSERT_EQ(reader->GetStatusLogEntriesCount(), 2);
  EXPECT_EQ(reader->GetSortedStatusLogEntry(0)->Values()[6], DynamicValue(std::int32_t{1200}));
  EXPECT_EQ(reader->GetSortedStatusLogEntry(1)->Values()[6], DynamicValue(std::int32_t{1202}));
  // Index 2 is valid for the stored records but is one past the end of the sorted entries.
  EXPECT_THROW(reader->GetSortedStatusLogEntry(2), Data::ArgumentOutOfRangeException);
  for (std::int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(reader->GetStatusLogValues(k, true)->Values(), kStatusTexts[static_cast<std::size_t>(k)]);
  }
}

// Header, plottable list, lookups by time and reads by position answer with something empty when
// there is no log. Reading a record by index still throws, since even index 0 lies outside a log
// of zero records.
TEST(RawFileAccessLogsTest, AnEmptyStatusLogAnswersEmptyRecords) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  const auto reader = OpenMs(file);
  EXPECT_EQ(reader->GetStatusLogEntriesCount(), 0);
  EXPECT_TRUE(reader->GetStatusLogHeaderInformation().empty());
  EXPECT_TRUE(reader->StatusLogPlottableData().empty());
  EXPECT_EQ(SharedArraySize(reader->GetStatusLogForRetentionTime(0.2)->Values()), 0u);
  EXPECT_TRUE(reader->GetStatusLogEntry(0.2)->Values().empty());
  EXPECT_TRUE(reader->GetStatusLogAtPosition(0)->Times().empty());
  EXPECT_THROW(reader->GetStatusLogValues(0, true), Data::ArgumentException);
}

// An index past the end gives an item with an empty message and time 0.0, also when the log has no
// items, while a negative index throws. Callers cannot rely on an exception to find the end of the
// log; the run header holds the count.
TEST(RawFileAccessLogsTest, ErrorLogItemsAndTheirEdges) {
  const TempFile withErrors(MsRawFileFixture::WithLogs().Build());
  const TempFile withoutErrors(MsRawFileFixture::ThreeScans().Build());
  const auto reader = OpenMs(withErrors);
  const auto empty = OpenMs(withoutErrors);
  EXPECT_EQ(reader->RunHeaderEx()->ErrorLogCount(), 2);
  // The case holds its own reader, so that the file with errors and the file without them go
  // through the same checks. The times are floats widened to double, as in the status log.
  const struct {
    std::shared_ptr<Mirevo::Readers::RawFileAccess> reader;
    std::int32_t index;
    std::string message;
    double time;
  } cases[] = {{reader, 0, "Spray unstable", static_cast<double>(0.12f)},
               {reader, 1, "Vacuum low", static_cast<double>(0.27f)},
               {reader, 2, "", 0.0},
               {reader, 1000000, "", 0.0},
               {empty, 0, "", 0.0}};
  for (const auto& c : cases) {
    const auto item = c.reader->GetErrorLogItem(c.index);
    EXPECT_EQ(item->Message(), c.message) << c.index;
    EXPECT_EQ(item->RetentionTime(), c.time) << c.index;
  }
  for (const auto& r : {reader, empty}) {
    EXPECT_THROW(r->GetErrorLogItem(-1), Data::ArgumentOutOfRangeException);
  }
}

// Create opens the file but selects no device. The exception text is the name of the member that
// was called, so the first field of a case serves both as the label and as the expected message.
TEST(RawFileAccessLogsTest, RecordMembersWithoutADeviceFailWithTheirReason) {
  const TempFile file(MsRawFileFixture::WithLogs().Build());
  const auto reader = Mirevo::Readers::RawFileAccess::Create(file.Path());
  // Two tables because the exception types differ: the first group needs some device, the second a
  // mass spectrometer. Tune data falls on both sides, as GetTuneDataCount is in the first group
  // and GetTuneData in the second.
  const struct {
    const char* reason;
    std::function<void()> call;
  } device[] = {{"GetStatusLogEntriesCount", [&] { reader->GetStatusLogEntriesCount(); }},
                {"GetStatusLogForRetentionTime", [&] { reader->GetStatusLogForRetentionTime(0); }},
                {"GetErrorLogItem", [&] { reader->GetErrorLogItem(0); }},
                {"GetTuneDataCount", [&] { reader->GetTuneDataCount(); }}},
    ms[] = {{"GetTrailerExtraHeaderInformation", [&] { reader->GetTrailerExtraHeaderInformation(); }},
            {"GetTrailerExtraValue", [&] { reader->GetTrailerExtraValue(1, 0); }},
            {"GetTuneData", [&] { reader->GetTuneData(0); }},
            {"GetScanDependents", [&] { reader->GetScanDependents(1, 2); }},
            {"GetTrailerScanEventIndicesInfo", [&] { reader->GetTrailerScanEventIndicesInfo(); }}};
  for (const auto& c : device) {
    try {
      c.call();
      ADD_FAILURE() << c.reason;
    } catch (const Data::Business::NoSelectedDeviceException& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
  for (const auto& c : ms) {
    try {
      c.call();
      ADD_FAILURE() << c.reason;
    } catch (const Data::Business::NoSelectedMsDeviceException& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
}

// Every byte of the logs and of the trailer-extra and tune-data tables set to values that make
// hostile counts, lengths and types: the file opens or fails with the library's own error, and
// every record member answers or fails with it, never reading outside the file.
TEST(RawFileAccessLogsTest, DamagedRecordsFailCleanly) {
  const MsRawFileFixture fixture = MsRawFileFixture::WithLogs();
  RawFileFixture f = fixture.File();
  RawFileFixture::Layout layout;
  const auto bytes = f.Build(&layout);
  const auto& device = f.devices[0];
  // The offset just behind the first device's run header and identity block. Both sizes depend on
  // the file revision, so the blocks are built again here to measure them.
  const std::size_t first = layout.devices[0] + device.runHeader.Build(fixture.fileRevision).size() +
                            device.identity.Build(fixture.fileRevision).size();
  // Covers the status log, the error log and 600 bytes beyond them, cut at the end of the file so
  // that the write below stays inside the buffer.
  const std::size_t last = std::min(bytes.size(), first + device.statusLog.size() + device.errorLog.size() + 600);
  const TempFile file(bytes);
  for (std::size_t at = first; at < last; ++at) {
    for (const std::uint8_t value : {std::uint8_t{0xFF}, std::uint8_t{0x7F}, std::uint8_t{0x0D}}) {
      // Starts from the intact bytes each time, so a file differs from the good one in a single
      // byte and damage does not add up.
      auto damaged = bytes;
      damaged[at] = value;
      file.Rewrite(damaged);
      // Each call stands alone, which lets one member fail without hiding what the next one does.
      // The indexes and scan numbers are valid for the undamaged file, so the damage is what makes
      // a call fail.
      const auto calls = {
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetStatusLogEntriesCount(); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetStatusLogHeaderInformation(); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetStatusLogForRetentionTime(0.15); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetStatusLogValues(1, true); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetStatusLogAtPosition(3); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetErrorLogItem(1); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetTrailerExtraHeaderInformation(); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetTrailerExtraValues(2, true); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetTrailerExtraValue(3, 3); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetTuneDataValues(1, true); }),
          std::function<void(Mirevo::Readers::RawFileAccess&)>([](auto& r) { r.GetScanDependents(1, 2); }),
      };
      try {
        // The reader lives inside this try block and is gone before the next round rewrites the
        // file under the same path.
        auto reader = Mirevo::Readers::RawFileAccess::Create(file.Path());
        reader->SelectInstrument(Data::Business::Device::MS, 1);
        for (const auto& call : calls) {
          // A failure of one member is swallowed here so that the remaining calls still run
          // against the same reader. Only the library's exception type is caught; another type
          // would escape and fail the test.
          try {
            call(*reader);
          } catch (const Data::Exception&) {
          }
        }
      } catch (const Data::Exception&) {
        // The device did not load: the library's own error.
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
