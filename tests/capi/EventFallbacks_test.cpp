// The filter and scan-event functions on a handle that is not open and on a file that did not
// open: each one's result, its line (bad-handle line, failure line with or without its
// fallback text, or none), and the caller's buffers left as they were.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "base/Exceptions.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;

// The message name of a C function: its words capitalised, without underscores.
std::string MessageName(const std::string& cName) {
  // A letter is raised at the start and after each underscore, and digits pass unchanged:
  // get_ms2_filter_masses becomes GetMs2FilterMasses.
  std::string name;
  bool upper = true;
  for (char c : cName) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

// One C function with its expected answers in two situations: a handle that was never opened, and
// a handle whose call fails later. Integer results are widened to double, which holds them
// exactly, so that one table can serve both return types.
struct Row {
  std::string function;
  std::function<double(int, char*, double*, char**)> call;
  double badHandleResult;
  std::string badHandleLine;  // message name; empty: silent
  double failureResult;
  std::string failureHead;  // "Exception in <head>: No open raw file."
};

// Wraps a call of any signature in the common form of Row::call. The arguments come as one
// parenthesized list, so their commas do not split the macro's own arguments, and fn args expands
// to, for example, get_scan_filter_ultra (h, 1). The lambda captures nothing: a row can use only
// h, b, d, p and constants.
#define CALL(fn, args) \
  [](int h, [[maybe_unused]] char* b, [[maybe_unused]] double* d, [[maybe_unused]] char** p) { \
    return static_cast<double>(fn args); }
// The bad-handle line and the failure line with the fallback text.
#define LOUD(fn, args, result, text) \
  Row{#fn, CALL(fn, args), result, MessageName(#fn), result, MessageName(#fn) + " (fallback " text ")"}
// No bad-handle line; a failure line without fallback text.
#define QUIET(fn, args, result) Row{#fn, CALL(fn, args), result, "", result, MessageName(#fn)}
// For functions whose lines name a shared routine instead of themselves. The arguments are fixed
// to the handle and scan 1. The routine and text must be string literals, since they are joined by
// adjacency: get_scan_filter_param_a expects the head "GetFilterDouble (fallback 0.0)".
#define NAMED(fn, routine, result, text) \
  Row{#fn, CALL(fn, (h, 1)), result, routine, result, routine " (fallback " text ")"}

// The result and its fallback text are given separately because they are not always written alike:
// a result of -1.0 is reported as "-1", while 0.0 appears as "0.0". A few rows pass scan -1 and
// still expect the "No open raw file." line, so the missing file has to be noticed before the scan
// number matters. A new function belongs in this table if it leaves the buffers alone on failure;
// the tests below then cover it in each situation.
const Row kRows[] = {
    LOUD(get_scan_filter_ultra, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_wideband, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_polarity, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_ms_order, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_mass_analyzer, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_detector, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_scan_data, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_scan_mode, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_accurate_mass, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_ionization_mode, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_lock, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_turbo_scan, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_corona, (h, 1), -1, "-1"),
    LOUD(get_scan_filter_dependent, (h, -1), -1, "-1"),
    LOUD(get_scan_filter_detector_value, (h, 1), -1.0, "-1"),
    QUIET(get_scan_filter_mass_count, (h, 1), -1),
    QUIET(get_scan_filter_mass_range_count, (h, 1), -1),
    QUIET(get_scan_filter_source_fragmentation_info_count, (h, 1), -1),
    QUIET(get_scan_filter_scan_type_index, (h, 1), -1),
    QUIET(get_scan_filter_multi_state_activation, (h, 1), -1),
    QUIET(get_scan_filter_photo_ionization, (h, 1), -1),
    QUIET(get_scan_filter_sector_scan, (h, -1), -1),
    LOUD(get_scan_filter_compensation_volt_type, (h, 1), 0, "0"),
    LOUD(get_scan_filter_compensation_voltage_count, (h, 1), 0, "0"),
    LOUD(get_scan_filter_electron_capture_dissociation, (h, 1), 0, "0"),
    LOUD(get_scan_filter_electron_transfer_dissociation, (h, 1), 0, "0"),
    LOUD(get_scan_filter_enhanced, (h, 1), 0, "0"),
    LOUD(get_scan_filter_source_fragmentation, (h, 1), 0, "0"),
    LOUD(get_scan_filter_source_fragmentation_info_valid, (h, 1), 0, "0"),
    LOUD(get_scan_filter_source_fragmentation_type, (h, 1), 0, "0"),
    LOUD(get_scan_filter_source_fragmentation_value, (h, 1), 0.0, "0.0"),
    LOUD(get_scan_filter_supplemental_activation, (h, 1), 0, "0"),
    LOUD(get_scan_filter_mass_precision, (h, 1), 0, "0"),
    LOUD(get_scan_filter_multi_notch, (h, 1), 0, "0"),
    LOUD(get_scan_filter_multiplex, (h, 1), 0, "0"),
    LOUD(get_scan_filter_unique_mass_count, (h, 1), 0, "0"),
    NAMED(get_scan_filter_higher_energy_cid, "GetFilterInt", 0, "0"),
    NAMED(get_scan_filter_higher_energy_cid_value, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_electron_capture_dissociation_value, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_electron_transfer_dissociation_value, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_multiple_photon_dissociation, "GetFilterInt", 0, "0"),
    NAMED(get_scan_filter_multiple_photon_dissociation_value, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_pulsed_q_dissociation, "GetFilterInt", 0, "0"),
    NAMED(get_scan_filter_pulsed_q_dissociation_value, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_param_a, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_param_b, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_param_f, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_param_r, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_param_v, "GetFilterDouble", 0.0, "0.0"),
    NAMED(get_scan_filter_field_free_region, "GetFilterInt", 0, "0"),
    NAMED(get_scan_filter_index_to_multiple_activation_index, "GetFilterInt", 0, "0"),
    LOUD(get_scan_filter_meta_filters, (h, 1, p, 2), -1, "-1"),
    LOUD(get_scan_event_ms_order, (h, 1), -1, "-1"),
    LOUD(get_scan_event_mass_count, (h, 1), -1, "-1"),
    LOUD(get_scan_event_compensation_voltage, (h, 1), -1, "-1"),
    LOUD(get_scan_event_compensation_voltage_value, (h, 1), -1.0, "-1"),
    LOUD(get_scan_event_precursor_mass, (h, 1, 0), -1.0, "-1"),
    LOUD(get_scan_event_collision_energy_valid, (h, 1, 0), 0, "0"),
    LOUD(get_scan_event_first_precursor_mass, (h, 1, 0), -1.0, "-1"),
    LOUD(get_scan_event_last_precursor_mass, (h, 1, 0), -1.0, "-1"),
    LOUD(get_scan_event_multiple_activation, (h, 1, 0), 0, "0"),
    LOUD(get_scan_event_precursor_range_is_valid, (h, 1, 0), 0, "0"),
    LOUD(get_scan_event_activation_type, (h, 1, 0), -1, "-1"),
    LOUD(get_scan_event_collision_energy, (h, -1, 0), -1.0, "-1"),
    // The one pair whose failure differs from its bad-handle answer and names the C function.
    Row{"get_scan_event_isolation_width", CALL(get_scan_event_isolation_width, (h, 1, 0)), -1.0,
        "GetScanEventIsolationWidth", 0.0, "get_scan_event_isolation_width"},
    Row{"get_scan_event_isolation_width_offset", CALL(get_scan_event_isolation_width_offset, (h, 1, 0)), -1.0,
        "GetScanEventIsolationWidthOffset", 0.0, "get_scan_event_isolation_width_offset"},
    QUIET(get_scan_event_precursor_range_validity, (h, 1, 0), -1),
    QUIET(get_scan_event_is_multiple_activation, (h, 1, 0), -1),
    QUIET(get_scan_event_energy_valid, (h, 1, 0), -1),
    QUIET(get_scan_event_source_fragmentation_info, (h, 1, 0), -1.0),
    QUIET(get_scan_event_mass_calibrator, (h, 1, 0), -1.0),
    QUIET(get_scan_event_mass_range_low, (h, 1, 0), -1.0),
    QUIET(get_scan_event_mass_range_high, (h, 1, 0), -1.0),
    QUIET(get_scan_event_source_fragmentation_mass_range_low, (h, 1, 0), -1.0),
    QUIET(get_scan_event_source_fragmentation_mass_range_high, (h, -1, 0), -1.0),
    Row{"get_scan_events_segments", CALL(get_scan_events_segments, (h)), -1, "GetScanEventsSegments", -1,
        "GetScanEventsSegments"},
    Row{"get_scan_events_count", CALL(get_scan_events_count, (h)), -1, "GetScanEventsCount", -1, "GetScanEventsCount"},
    Row{"get_scan_events_event_count_for_segment", CALL(get_scan_events_event_count_for_segment, (h, 0)), -1,
        "GetScanEventsEventCountForSegment", -1, "GetScanEventsEventCountForSegment"},
};
#undef NAMED
#undef QUIET
#undef LOUD

// Runs a row's call with buffers that must stay as they were.
double RunUntouched(const Row& row, int handle) {
  // The text has no terminator, so it is compared by its full length of 8; even a single
  // terminator written by a failing call would be noticed.
  char text[8];
  std::memset(text, '#', sizeof text);
  double numbers[8];
  for (double& n : numbers) n = 42.0;
  char* slots[2] = {nullptr, nullptr};
  // The result is returned rather than checked here, because the expected value depends on the
  // situation the caller has set up.
  const double result = row.call(handle, text, numbers, slots);
  EXPECT_EQ(std::string(text, sizeof text), std::string(8, '#')) << row.function;
  for (double n : numbers) EXPECT_EQ(n, 42.0) << row.function;
  EXPECT_EQ(slots[0], nullptr) << row.function;
  return result;
}

// Needs no fixture, since no file is opened and the handle lookup is what fails.
TEST(EventFallbackTest, AnUnknownHandle) {
  for (const Row& row : kRows) {
    double result = 0;
    // The result is assigned to an outer variable because StderrOf returns only the captured text.
    // GoogleTest prints the failed checks of RunUntouched to standard output, so they do not mix
    // with the line under test.
    const std::string line = StderrOf([&] { result = RunUntouched(row, kBadHandle); });
    EXPECT_EQ(result, row.badHandleResult) << row.function;
    // An empty name stands for silence and is compared with an empty string, so a silent function
    // that starts to print fails here.
    EXPECT_EQ(line, row.badHandleLine.empty() ? std::string() : BadHandleLine(row.badHandleLine)) << row.function;
  }
  // The functions with other results or lines.
  char* slots[2] = {nullptr, nullptr};
  double masses[2] = {42.0, 42.0};
  char text[8] = "#######";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_filters(kBadHandle, slots, 2), -1); }), BadHandleLine("GetFilters"));
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_ms2_filter_masses(kBadHandle, masses, 2), -1); }),
            BadHandleLine("GetMs2FilterMasses"));
  // The result is 0 for an unknown handle, but -1 in the tests below, where the handle is known
  // and the call fails.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_scan_event_string(kBadHandle, 1, text, 8), 0); }),
            BadHandleLine("GetScanEventString"));
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(masses[0], 42.0);
  EXPECT_STREQ(text, "#######");
}

using EventFailureTest = CapiTest;

TEST_F(EventFailureTest, AFileThatDidNotOpen) {
  // A positive handle is returned even though the file did not load. The functions therefore get
  // past the handle lookup and fail afterwards, which is why failure lines are expected here
  // instead of bad-handle lines.
  const int h = open_raw_file(kUnreadablePath);
  handles_.push_back(h);
  ASSERT_GT(h, 0);
  for (const Row& row : kRows) {
    double result = 0;
    const std::string line = StderrOf([&] { result = RunUntouched(row, h); });
    EXPECT_EQ(result, row.failureResult) << row.function;
    // The whole line is compared, fallback text included. The rows that are silent for an unknown
    // handle must report here too.
    EXPECT_EQ(line, ExceptionLine(row.failureHead, "No open raw file.")) << row.function;
  }
  // Failures reported on standard output with the full description.
  char* slots[2] = {nullptr, nullptr};
  double masses[2] = {42.0, 42.0};
  char text[8] = "#######";
  // The description carries the exception's type name in front of its message and the C function's
  // name behind it, unlike the shorter lines on standard error.
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_filters(h, slots, 2), -1); }),
            "Error in get_filters: System.Exception: No open raw file. (in get_filters)\n");
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_ms2_filter_masses(h, masses, 2), -1); }),
            "Error in get_ms2_filter_masses: System.Exception: No open raw file. (in get_ms2_filter_masses)\n");
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_scan_event_string(h, 1, text, 8), -1); }),
            "Fatal error in get_scan_event_string: System.Exception: No open raw file. (in get_scan_event_string)\n");
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(masses[0], 42.0);
  EXPECT_STREQ(text, "#######");
}

// A UV detector has neither scan events nor filters: every function fails inside the reader
// and answers as on a failure, although the file is open.
TEST_F(EventFailureTest, AUvDeviceSelected) {
  // Takes away the fixture's in-memory factory so that the path below is read from disk by the
  // library's own reader. It has to come before open_raw_file, which would otherwise ask the
  // factory for this path.
  Corvane::Mirevo::NativeApi::SetReaderFactory(nullptr);
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  const int h = open_raw_file(file.Path().c_str());
  handles_.push_back(h);
  ASSERT_GT(h, 0);
  // Device type 3 is UV, and 1 picks the first such device. The empty capture shows that the
  // selection itself worked, so the failures that follow come from what the device lacks.
  ASSERT_EQ(StderrOf([&] { select_instrument(h, 3, 1); }), "");
  for (const Row& row : kRows) {
    double result = 0;
    const std::string line = StderrOf([&] { result = RunUntouched(row, h); });
    EXPECT_EQ(result, row.failureResult) << row.function;
    // Only the start of the line is fixed, because the message after the head comes from inside
    // the reader and can differ between functions.
    EXPECT_EQ(line.rfind("[native-pexton-py] Exception in " + row.failureHead + ": ", 0), 0u) << line;
    // Exactly one newline means that a failure is reported once, not again by an outer layer.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  }
  char* slots[2] = {nullptr, nullptr};
  double masses[2] = {42.0, 42.0};
  char text[8] = "#######";
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_filters(h, slots, 2), -1); }).rfind("Error in get_filters: ", 0), 0u);
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_ms2_filter_masses(h, masses, 2), -1); })
                .rfind("Error in get_ms2_filter_masses: ", 0),
            0u);
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_scan_event_string(h, 1, text, 8), -1); })
                .rfind("Fatal error in get_scan_event_string: ", 0),
            0u);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(masses[0], 42.0);
  EXPECT_STREQ(text, "#######");
}

// An event whose attributes cannot be read.
class FailingEvent : public Business::ScanEventBuilder {
 public:
  // Only the polarity throws; the other attributes keep the builder's behaviour. The text "no
  // polarity" turns up again in the warning the test expects.
  FilterEnums::PolarityType Polarity() const override { throw InvalidOperationException("no polarity"); }
};
// Formats once (for the reader's own list of distinct filters), then fails.
class FailingFilter : public InMemoryScanFilter {
 public:
  // The answer depends on how often it was called: the first call returns "F3 once" and later ones
  // throw. Code that formats this filter one time more or less changes what the test sees.
  std::string ToString() const override {
    if (formatted_) throw FormatException("bad filter");
    formatted_ = true;
    return "F3 once";
  }

 private:
  // Mutable because ToString is const in the base class yet has to remember its first call.
  mutable bool formatted_ = false;
};

TEST_F(EventFailureTest, TextsOfEventsAndFiltersThatCannotBeRead) {
  auto file = MakeFile();
  // Indexes start at 0 while scan numbers start at 1, so scans[2] is scan 3. The changes are made
  // before Open, so the reader finds them from the start.
  auto& scans = file->Devices[0].Scans;
  scans[0].Event = std::make_shared<FailingEvent>();
  auto any = MakeEvent(2, 1, 400.0);
  any->SetPolarity(FilterEnums::PolarityType::Any);
  scans[1].Event = any;
  scans[2].Filter = std::make_shared<FailingFilter>();
  const int h = Open(file);
  char buffer[16];
  // An unreadable attribute leads to a warning and a substitute text, not to a failure: the result
  // is 13, the length of MS_ORDER_ONLY without its terminator, which fits the 16-byte buffer.
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_scan_event_string(h, 1, buffer, 16), 13); }),
            "Warning: Manual scan event formatting failed: no polarity\n");
  EXPECT_STREQ(buffer, "MS_ORDER_ONLY");
  // Neither sign: two blanks between the analyzer and the order.
  EXPECT_EQ(get_scan_event_string(h, 2, buffer, 16), 6);
  // The analyzer number 1, a blank, an empty sign, a blank and ms2 make 6 characters.
  EXPECT_STREQ(buffer, "1  ms2");
  std::vector<char*> slots(8, nullptr);
  // Eight slots for six filters: the last two stay null, which the loop below relies on when it
  // skips them.
  std::string out = StdoutOf([&] { EXPECT_EQ(get_filters(h, slots.data(), 8), 6); });
  EXPECT_EQ(out, "Warning: Filter.ToString() failed: bad filter\n");
  std::vector<std::string> texts;
  for (char*& slot : slots) {
    if (slot != nullptr) texts.emplace_back(slot);
    // The caller owns each returned string and releases it with free; for the unused slots free
    // does nothing with a null pointer.
    std::free(slot);
  }
  // The filter that failed keeps its place as FILTER_ERROR, so the texts after it do not move up
  // and the count stays at six.
  EXPECT_EQ(texts, (std::vector<std::string>{"F1", "F2", "FILTER_ERROR", "F4", "F5", "F6"}));
}

TEST_F(EventFailureTest, Ms2MassesCountANanOnceAndFailOnAnEventWithoutReactions) {
  auto file = MakeFile();
  auto& scans = file->Devices[0].Scans;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Scans 1 and 4 are order 1 in the plain file. Turning both into order 2 with a NaN precursor
  // gives two NaNs among the masses; as NaN is unequal even to itself, a plain comparison would
  // keep both.
  scans[0].Event = MakeEvent(2, 4, nan);
  scans[3].Event = MakeEvent(2, 4, nan);
  const int h = Open(file);
  double masses[8];
  // The filling of -7 shows at index 5 that nothing is written beyond the five masses returned.
  for (double& m : masses) m = -7.0;
  // 500.005, 500.02, 600 and 500.0 sorted, the NaN once and last.
  EXPECT_EQ(get_ms2_filter_masses(h, masses, 8), 5);
  EXPECT_EQ(masses[0], 500.0);
  EXPECT_EQ(masses[3], 600.0);
  // Tested with isnan because an equality check against NaN would never hold.
  EXPECT_TRUE(std::isnan(masses[4]));
  EXPECT_EQ(masses[5], -7.0);

  auto bare = MakeFile();
  // Scan 5 claims order 2 but has no reaction to take a precursor mass from. One such event makes
  // the whole call fail with -1, instead of being left out of the list.
  auto withoutReactions = std::make_shared<Business::ScanEventBuilder>();
  withoutReactions->SetMSOrder(FilterEnums::MSOrderType::Ms2);
  bare->Devices[0].Scans[4].Event = withoutReactions;
  const int b = Open(bare);
  const std::string out = StdoutOf([&] { EXPECT_EQ(get_ms2_filter_masses(b, masses, 8), -1); });
  // Only the beginning is compared, as the rest of the line is the exception's own description.
  EXPECT_EQ(out.rfind("Error in get_ms2_filter_masses: ", 0), 0u) << out;
}

}  // namespace
}  // namespace VelmorPexton::Testing
