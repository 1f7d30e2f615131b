// The log and scan-dependent functions on written files: every text and number equals what
// the builder stored, with the buffer copies, failure lines and fallbacks of each function.
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "capi/NativeApi.h"
#include "capi/NativeApiTable.h"
#include "data/reader/Device.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::NativeApi;

// Both suites below are aliases of this class, so they share the way a fixture is turned into an
// open handle while their tests run under separate suite names.
class MsFileTest : public WrittenFileTest {
 protected:
  int Open(const MsRawFileFixture& fixture) { return OpenBytes(fixture.Build()); }
};

// The whole text of a full-length function and its result, through a roomy buffer.
template <class Call>
std::pair<std::string, int> TextOf(Call call) {
  // The text is read up to its NUL and the count is returned beside it. Comparing the pair
  // therefore catches a wrong count as well as a wrong text, and a failed call gives an empty text
  // with its negative result.
  std::vector<char> buffer(4096, '#');
  const int n = call(buffer.data(), static_cast<int>(buffer.size()));
  return {n >= 0 ? std::string(buffer.data()) : std::string(), n};
}

// One text per status record, in record order. Each begins with a bar because the first item,
// "Source", is a heading without a value.
const std::vector<std::string> kStatusTexts = {"|4.50|1.500e-005|Running|Yes|On|1200",
                                               "|4.52|2.000e-005|Running|Yes|On|1201",
                                               "|4.49|1.250e-005|Idle|No|Off|1202"};

using LogFunctionsTest = MsFileTest;

TEST_F(LogFunctionsTest, StatusLogTextsAtTimesAndScans) {
  const int h = Open(MsRawFileFixture::WithLogs());
  EXPECT_EQ(get_status_log_count(h), 3);
  // For the number items LEN is the count of digits after the point: 2 gives "4.50" for the
  // voltage and 3 gives "1.500e-005" for the vacuum.
  const std::string header =
      "Source###TYPE###0###LEN###0|Source Voltage (kV):###TYPE###11###LEN###2|Vacuum (Torr):###TYPE###10###LEN###3|"
      "Pump State:###TYPE###12###LEN###12|Ready:###TYPE###3###LEN###0|Spray:###TYPE###4###LEN###0|"
      "Pump Hours:###TYPE###8###LEN###0";
  EXPECT_EQ(TextOf([&](char* b, int n) { return get_status_log_header(h, b, n); }),
            std::make_pair(header, static_cast<int>(header.size())));
  // Float literals widened to double make the midpoint below an exact tie between the two times.
  // It lies slightly above 0.1, so a plain 0.1 would not test the tie.
  const double t0 = 0.05f, t1 = 0.15f;
  const struct {
    double rt;
    std::size_t record;
  } times[] = {{-3.0, 0}, {t0, 0}, {(t0 + t1) / 2, 0}, {0.11, 1}, {0.2, 1}, {0.21, 2}, {50.0, 2}};
  // The nearest record wins and a tie goes to the earlier one: the midpoint gives record 0, while
  // 0.11 is closer to 0.15 and gives record 1. Times before the first or after the last record,
  // such as -3.0 and 50.0, give the record at that end.
  for (const auto& t : times) {
    const auto& text = kStatusTexts[t.record];
    EXPECT_EQ(TextOf([&](char* b, int n) { return get_status_log_values_for_rt(h, t.rt, b, n); }),
              std::make_pair(text, static_cast<int>(text.size())))
        << t.rt;
  }
  for (int scan = 1; scan <= 3; ++scan) {
    const auto& text = kStatusTexts[static_cast<std::size_t>(scan - 1)];
    EXPECT_EQ(TextOf([&](char* b, int n) { return get_status_log_values(h, scan, b, n); }),
              std::make_pair(text, static_cast<int>(text.size())))
        << scan;
  }
  // A cut copy still reports the whole length.
  char small[4] = {'#', '#', '#', '#'};
  // Size 3 takes "|4" and the NUL and leaves the fourth byte alone, but the result is the full 36
  // bytes, so a caller detects a cut by comparing the result with its size.
  EXPECT_EQ(get_status_log_values_for_rt(h, 0.0, small, 3), static_cast<int>(kStatusTexts[0].size()));
  EXPECT_EQ(std::string(small, 4), std::string("|4\0#", 4));
  // Even size 0 gives the full length, so a caller can ask for it before making a buffer.
  EXPECT_EQ(get_status_log_values_for_rt(h, 0.0, small, 0), static_cast<int>(kStatusTexts[0].size()));
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_status_log_values(h, 9, small, 4), -1); }),
            ExceptionLine("GetStatusLogValues (fallback -1)", "The scan number must be >= 1 and <= 3."));
}

TEST_F(LogFunctionsTest, TrailerExtraTextsOfEveryScan) {
  MsRawFileFixture fixture = MsRawFileFixture::WithLogs();
  fixture.trailerRecords.pop_back();  // scan 3 has no record
  const int h = Open(fixture);
  // Counts the items of the header, not the records, so the record removed above does not change
  // it.
  EXPECT_EQ(get_trailer_extra_count(h), 5);
  const std::string header =
      "Charge State:###TYPE###8###LEN###0|Monoisotopic M/Z:###TYPE###11###LEN###4|"
      "Ion Injection Time (ms):###TYPE###10###LEN###2|Scan Description:###TYPE###12###LEN###8|"
      "Lock Mass:###TYPE###4###LEN###0";
  EXPECT_EQ(TextOf([&](char* b, int n) { return get_trailer_extra_header(h, b, n); }).first, header);
  const std::string labels = "Charge State:|Monoisotopic M/Z:|Ion Injection Time (ms):|Scan Description:|Lock Mass:";
  const std::string values[] = {"2|500.2500|12.50|MS2 #0|On", "3|501.2500|25.00|MS2 #1|Off"};
  // Stops at scan 2, the last scan that still has a record. The labels are the same for each scan,
  // while the values come from the scan's own record.
  for (int scan = 1; scan <= 2; ++scan) {
    EXPECT_EQ(TextOf([&](char* b, int n) { return get_trailer_extra_labels(h, scan, b, n); }).first, labels);
    const auto& text = values[scan - 1];
    EXPECT_EQ(TextOf([&](char* b, int n) { return get_trailer_extra_values(h, scan, b, n); }),
              std::make_pair(text, static_cast<int>(text.size())));
  }
  char buffer[8];
  // Scan 3 is within the file's range but has no record, and so fails with a different exception
  // from scan 0 below, which is outside the range. Both texts carry the exception type and the
  // name of the C function.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_trailer_extra_values(h, 3, buffer, 8), -1); }),
            ExceptionLine("GetTrailerExtraValues (fallback -1)",
                          "System.ArgumentOutOfRangeException: There is no record available for scan 3. Available "
                          "records: 2. Refer to Run Header (in get_trailer_extra_values)"));
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_trailer_extra_labels(h, 0, buffer, 8), -1); }),
            ExceptionLine("GetTrailerExtraLabels (fallback -1)",
                          "System.IndexOutOfRangeException: The scan number must be >= 1 and <= 3. (in "
                          "get_trailer_extra_labels)"));
  EXPECT_EQ(get_tune_data_count(h), 2);
}

// The C function writes the values from the record's bytes; a reader of the same file joins
// the texts of its pairs. Both agree for every item type, number notation and precision, with
// and without a presence mask.
TEST_F(LogFunctionsTest, TrailerExtraValuesAreTheReadersTextsJoined) {
  // Takes the builder by value and adds 17 items to whatever it already holds. That lets the same
  // items follow either nothing or the mask item, so the two headers differ in the mask alone.
  const auto everyType = [](GenericHeaderBuilder b) {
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
        .Number(kFloat, "f2", 2)
        .Number(kFloat, "fe4", 4, true)
        .Number(kDouble, "d0", 0)
        .Number(kDouble, "d7", 7)
        .Number(kDouble, "de3", 3, true)
        .Add(kCharString, 8, "cs")
        .Add(kWideCharString, 4, "ws");
    return b;
  };
  // The second header starts with an 18-byte string item labelled "\x01", which serves as the
  // presence mask for the items after it.
  const struct {
    const char* name;
    GenericHeaderBuilder header;
  } headers[] = {
      {"plain", everyType({})},
      {"mask", everyType(GenericHeaderBuilder().Add(kCharString, 18, "\x01"))},
  };
  for (const auto& h : headers) {
    SCOPED_TRACE(h.name);
    MsRawFileFixture fixture = MsRawFileFixture::ThreeScans();
    fixture.trailerHeader = h.header;
    fixture.trailerRecords.clear();
    // The fixed seed gives the same records on every run, so a failing scan can be repeated. The
    // generator is made anew for each header, which keeps one case independent of the other.
    std::mt19937 random(5);
    // Each record must have exactly the size the header's items add up to, so it is taken from the
    // header and follows any change to the item list.
    const auto size = static_cast<std::size_t>(h.header.RecordSize());
    const std::uint8_t alphabet[] = {0, '\t', '\t', 'x', 0xFF, 0x3F, 0x40, 0xC3, 0xA9, 1};
    for (int scan = 0; scan < 3; ++scan) {
      std::vector<std::uint8_t> record(size);
      // About half of the bytes are random and the rest come from the short alphabet. Its values
      // thus turn up often, where evenly random bytes would give each of them only once in 256.
      for (auto& b : record) b = random() % 2 == 0 ? static_cast<std::uint8_t>(random()) : alphabet[random() % 10];
      fixture.trailerRecords.push_back(record);
    }
    const int handle = Open(fixture);
    // Opens the file that the handle above uses, found as the last entry of files_, so this must
    // come after Open and before another file is opened.
    auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(files_.back()->Path());
    // This reader has to be told its device, whereas opening through the C function selects the
    // first MS device by itself.
    reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
    for (int scan = 1; scan <= 3; ++scan) {
      const auto texts = reader->GetTrailerExtraValues(scan, true);
      std::string expected;
      // The bar goes before each text but the first, so an empty text still leaves its place
      // between two bars.
      for (std::size_t i = 0; i < texts.size(); ++i) expected += (i > 0 ? "|" : "") + texts[i];
      // The expected count is the size of the joined string, while TextOf reads up to the first
      // NUL. A text with a NUL inside would therefore fail the comparison.
      EXPECT_EQ(TextOf([&](char* b, int n) { return get_trailer_extra_values(handle, scan, b, n); }),
                std::make_pair(expected, static_cast<int>(expected.size())))
          << scan;
    }
    reader->Dispose();
  }
}

TEST_F(LogFunctionsTest, ErrorLogMessagesAreWholeOrNothing) {
  const int h = Open(MsRawFileFixture::WithLogs());
  EXPECT_EQ(get_error_log_items_count(h), 2);
  // The time is compared exactly with a float widened to double; the double 0.12 is a different
  // number and would not match.
  EXPECT_EQ(get_error_log_item_retention_time(h, 0), static_cast<double>(0.12f));
  EXPECT_EQ(get_error_log_item_retention_time(h, 1), static_cast<double>(0.27f));
  // One past the last message gives 0.0, while a negative index below gives -1.0 and a line.
  EXPECT_EQ(get_error_log_item_retention_time(h, 2), 0.0);
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  const std::string message = "Spray unstable";  // 14 bytes
  // The message of 14 bytes needs 15 with its NUL: size 14 gives -1 and leaves the buffer alone,
  // size 15 gives 14. An index past the end also gives -1 and writes nothing, however large it is.
  const struct {
    int index, size, result;
    std::string text;  // the buffer's start afterwards
  } cases[] = {{0, 14, -1, "##############"}, {0, 15, 14, message}, {1, 32, 10, "Vacuum low"}, {2, 32, -1, "##"},
               {1000000, 32, -1, "##"}};
  for (const auto& c : cases) {
    // Filled again for each case, since the text left by the one before would hide whether a
    // refused call wrote something.
    std::memset(buffer, '#', sizeof buffer);
    const std::string line =
        StderrOf([&] { EXPECT_EQ(get_error_log_item_message(h, c.index, buffer, c.size), c.result); });
    // Neither a buffer that is too small nor an index past the end writes a line; only the
    // negative index below does.
    EXPECT_EQ(line, "") << c.index;
    EXPECT_EQ(std::string(buffer, c.text.size()), c.text) << c.index << " " << c.size;
    if (c.result >= 0) {
      EXPECT_EQ(buffer[c.result], '\0');
    }
  }
  const std::string negative = "Index was out of range. Must be non-negative.";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_error_log_item_retention_time(h, -1), -1.0); }),
            ExceptionLine("GetErrorLogItemRetentionTime", negative));
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_error_log_item_message(h, -1, buffer, 32), -1); }),
            ExceptionLine("GetErrorLogItemMessage", negative));
}

TEST_F(LogFunctionsTest, EmptyLogsGiveEmptyTexts) {
  const int h = Open(MsRawFileFixture::ThreeScans());
  char buffer[8];
  std::string line = StderrOf([&] {
    std::memset(buffer, '#', sizeof buffer);
    // An empty text is still written as a NUL, so the buffer is refilled before the next call to
    // show that it writes one too.
    EXPECT_EQ(get_status_log_header(h, buffer, 8), 0);
    EXPECT_EQ(buffer[0], '\0');
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(get_status_log_values_for_rt(h, 0.2, buffer, 8), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(get_status_log_count(h), 0);
    EXPECT_EQ(get_error_log_items_count(h), 0);
    // A log without messages treats index 0 as past the end: -1 for the message and 0.0 for the
    // time.
    EXPECT_EQ(get_error_log_item_message(h, 0, buffer, 8), -1);
    EXPECT_EQ(get_error_log_item_retention_time(h, 0), 0.0);
    // This fixture has no status or error entries but does have one trailer item and one tune
    // record, so these two counts are 1.
    EXPECT_EQ(get_trailer_extra_count(h), 1);
    EXPECT_EQ(get_tune_data_count(h), 1);
  });
  EXPECT_EQ(line, "");
}

using DependentFunctionsTest = MsFileTest;

TEST_F(DependentFunctionsTest, DetailsOfTheDependentScans) {
  // Makes five scans: scan 1 is followed by its dependents 2 and 3, one for each mass in the list,
  // and scan 4 by its dependent 5.
  const int h = Open(MsRawFileFixture::DataDependentScans({500.5, 600.25}, 700.75));
  const std::string line = StderrOf([&] {
    // The order does not change the result as long as it is not negative; the next test shows that
    // -1 fails.
    for (const int order : {0, 2, 5}) {
      EXPECT_EQ(get_scan_dependents_count(h, 1, order), 2);
      EXPECT_EQ(get_scan_dependents_instrument_type(h, 1, order), 1);  // StandardRaw
    }
    // The detail index counts from 0 within the scan's own dependents, and the result is a scan
    // number of the file: detail 0 of scan 1 is scan 2.
    EXPECT_EQ(get_scan_dependent_detail_scan_index(h, 1, 0, 0), 2);
    EXPECT_EQ(get_scan_dependent_detail_scan_index(h, 1, 0, 1), 3);
    EXPECT_EQ(get_scan_dependents_count(h, 4, 0), 1);
    EXPECT_EQ(get_scan_dependent_detail_scan_index(h, 4, 0, 0), 5);
    // Scan 2 has a record with no dependents and gives 0, which differs from the -1 of a scan
    // without a record.
    EXPECT_EQ(get_scan_dependents_count(h, 2, 0), 0);
    // The last scan has nothing after it: no record.
    EXPECT_EQ(get_scan_dependents_count(h, 5, 0), -1);
    EXPECT_EQ(get_scan_dependents_instrument_type(h, 5, 0), -1);
    // The two indexes just outside the valid 0 and 1. All three detail functions answer -1 without
    // a line, though other bad arguments do write one.
    for (const int index : {-1, 2}) {
      EXPECT_EQ(get_scan_dependent_detail_scan_index(h, 1, 0, index), -1);
      double d[4];
      char t[4];
      EXPECT_EQ(get_scan_dependent_detail_precursor_mass_array(h, 1, 0, index, d, 4), -1);
      EXPECT_EQ(get_scan_dependent_detail_filter_string(h, 1, 0, index, t, 4), -1);
    }
    // The fill of -1 shows how far a call wrote: one mass is returned, so the second element must
    // keep its fill.
    double values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(get_scan_dependent_detail_precursor_mass_array(h, 1, 0, 1, values, 4), 1);
    EXPECT_EQ(values[0], 600.25);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(get_scan_dependent_detail_isolation_width_array(h, 1, 0, 1, values, 4), 1);
    EXPECT_EQ(values[0], 2.0);
    // Size 0 is allowed and copies nothing, so the first element still holds the width 2.0 from
    // the call before.
    EXPECT_EQ(get_scan_dependent_detail_precursor_mass_array(h, 1, 0, 0, values, 0), 0);
    EXPECT_EQ(values[0], 2.0);
    char filter[1024];
    char scanFilter[1024];
    const int n = get_scan_dependent_detail_filter_string(h, 1, 0, 0, filter, 1024);
    ASSERT_GT(n, 0);
    // Detail 0 names scan 2, so its filter text must equal the one that scan reports for itself,
    // in length as well as content.
    EXPECT_EQ(n, get_scan_filter_string(h, 2, scanFilter, 1024));
    EXPECT_EQ(std::string(filter, static_cast<std::size_t>(n)), std::string(scanFilter));
    // Here a cut text reports the bytes copied, 5 for size 6, not the whole length as the status
    // log functions do.
    EXPECT_EQ(get_scan_dependent_detail_filter_string(h, 1, 0, 0, filter, 6), 5);
    EXPECT_EQ(std::string(filter), std::string(scanFilter, 5));
    EXPECT_EQ(get_scan_dependent_detail_filter_string(h, 1, 0, 0, filter, 1), 0);
    EXPECT_EQ(filter[0], '\0');
    // A handle that is not open: -1 without a line.
    EXPECT_EQ(get_scan_dependents_count(kBadHandle, 1, 0), -1);
    EXPECT_EQ(get_scan_dependent_detail_filter_string(kBadHandle, 1, 0, 0, filter, 8), -1);
  });
  EXPECT_EQ(line, "");
}

TEST_F(DependentFunctionsTest, ArgumentFailuresWriteTheirLine) {
  const int h = Open(MsRawFileFixture::DataDependentScans({500.5, 600.25}, 700.75));
  double values[2];
  char text[4] = {'#', '#', '#', '#'};
  // Each case has one bad argument: a negative order, scan 0, scan 6 of 5, a text size of 0, an
  // array size of -1, and again a negative order. A text needs room for its NUL, so size 0 fails
  // for it, though an array accepts that size.
  const struct {
    const char* head;
    std::function<int()> call;
  } cases[] = {
      {"GetScanDependentsCount", [&] { return get_scan_dependents_count(h, 1, -1); }},
      {"GetScanDependentsInstrumentType", [&] { return get_scan_dependents_instrument_type(h, 0, 0); }},
      {"GetScanDependentDetailScanIndex", [&] { return get_scan_dependent_detail_scan_index(h, 6, 0, 0); }},
      {"GetScanDependentDetailFilterString",
       [&] { return get_scan_dependent_detail_filter_string(h, 1, 0, 0, text, 0); }},
      {"GetScanDependentDetailPrecursorMassArray",
       [&] { return get_scan_dependent_detail_precursor_mass_array(h, 1, 0, 0, values, -1); }},
      {"GetScanDependentDetailIsolationWidthArray",
       [&] { return get_scan_dependent_detail_isolation_width_array(h, 1, -2, 0, values, 2); }},
  };
  for (const auto& c : cases) {
    const std::string line = StderrOf([&] { EXPECT_EQ(c.call(), -1) << c.head; });
    // Only the start of the line is compared, up to the function's name and the colon, so the
    // wording of the exception is left open.
    EXPECT_EQ(line.rfind("[native-pexton-py] Exception in " + std::string(c.head) + ": ", 0), 0u) << line;
  }
  // The refused call with size 0 must not write even a NUL. The length is given because these four
  // bytes have no terminator.
  EXPECT_EQ(std::string(text, 4), "####");
}

}  // namespace
}  // namespace VelmorPexton::Testing
