/*
 * Checks how a raw file reader turns stored scan events into filters and filter texts, for the
 * whole run, for a range of scans and for one scan. Most tests build a small file in memory with
 * RepeatedEventsFile, write it to disk, open it with OpenMs and compare the answers with literal
 * texts. Five stored events serve eight scans and two of those events are equal, so merging by
 * content can be told apart from keeping texts by stored event. The last test opens the same file
 * without selecting a device, where the filter members it calls must refuse to answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "data/events/FilterPrecisionMode.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Interfaces::FilterPrecisionMode;
using Readers::RawFileAccess;
namespace DB = Corvane::Data::Business;

// The expected texts depend on these values: with 100 and 1000 the reader has to answer "FTMS + p
// Full ms [100.00-1000.00]" at two decimals, so a change here can break the literals in several
// tests.
StoredScanEventBuilder FullScan(double low, double high) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(low, high).Calibrator(1.5);
  return e;
}

StoredScanEventBuilder Ms2Scan(double precursor) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursor, 2.0, 35.0, 1).MassRange(150, 520);
  return e;
}

// Bytes 4 and 5 are 0 here and 1 in the full scan, and the expected text changes from "+ p" to "-
// c".
StoredScanEventBuilder NegativeScan() {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 0).Byte(5, 0).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(200, 800);
  return e;
}

// Segment 0: a full scan, an MS2 of 500.25 and an MS2 of 400.10; segment 1: a negative full
// scan and a second copy of segment 0's full scan. Eight scans use them over and over.
MsRawFileFixture RepeatedEventsFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  f.segments = {{FullScan(100, 1000), Ms2Scan(500.25), Ms2Scan(400.10)}, {NegativeScan(), FullScan(100, 1000)}};
  // An index holds the segment in its upper 16 bits and the event within that segment in its lower
  // 16. So 1 << 16 is segment 1, event 0, and (1 << 16) | 1 is segment 1, event 1. Scans 1, 5 and
  // 7 are therefore full scans with equal content.
  const std::int32_t types[] = {0, 1, 2, 1 << 16, 0, 1, (1 << 16) | 1, 2};
  // Copied by value, because the clear() below would leave a reference dangling.
  const MsScanFixture model = f.scans.front();
  f.scans.clear();
  for (std::size_t i = 0; i < std::size(types); ++i) {
    MsScanFixture scan = model;
    scan.scanTypeIndex = types[i];
    scan.startTime = 0.1 * static_cast<double>(i + 1);
    f.scans.push_back(scan);
  }
  return f;
}

std::vector<std::string> TextsOf(const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>>& list) {
  std::vector<std::string> texts;
  for (const auto& filter : list) texts.push_back(filter->ToString());
  return texts;
}

// The expected lists are not in scan order: the negative scan leads although scan 4 is the first
// to use it, and 400.10 precedes 500.25 although scan 2 comes before scan 3. Limits of -1 take the
// whole run, and 0 to 0 gives an empty list instead of a failure.
TEST(RawFileAccessFiltersTest, DistinctFiltersOfRepeatedAndDifferentEvents) {
  const TempFile file(RepeatedEventsFile().Build());
  auto reader = OpenMs(file);
  const std::string full = "FTMS + p Full ms [100.00-1000.00]";
  const std::string ms2a = "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]";
  const std::string ms2b = "FTMS + p Full ms2 400.10@cid35.00 [150.00-520.00]";
  const std::string negative = "FTMS - c Full ms [200.00-800.00]";
  struct Case {
    const char* name;
    std::int32_t first, last;
    std::vector<std::string> texts;
  } const cases[] = {
      // Each event once, the two equal full scans merged; scans 5-8 have no negative scan.
      {"all", -1, -1, {negative, full, ms2b, ms2a}},
      {"all by number", 1, 8, {negative, full, ms2b, ms2a}},
      {"one scan", 2, 2, {ms2a}},
      {"repeats within the range", 5, 8, {full, ms2b, ms2a}},
      {"two events", 1, 2, {full, ms2a}},
      {"none", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextsOf(reader->GetFiltersForScanRange(c.first, c.last)), c.texts);
    EXPECT_EQ(TextsOf(reader->GetAccurateFiltersForScanRange(c.first, c.last, FilterPrecisionMode::Auto, 2)), c.texts);
  }
  EXPECT_EQ(TextsOf(reader->GetFilters()), cases[0].texts);
  EXPECT_EQ(TextsOf(reader->GetAccurateFilters(FilterPrecisionMode::Auto, 2)), cases[0].texts);
  EXPECT_EQ(reader->GetAutoFilters(), cases[0].texts);
  // Every scan passes exactly one of the distinct filters' texts.
  for (std::int32_t scan = 1; scan <= 8; ++scan) {
    SCOPED_TRACE(scan);
    EXPECT_TRUE(reader->TestScan(scan, reader->GetScanType(scan)));
  }
}

TEST(RawFileAccessFiltersTest, SpecifiedPrecisionGivesTheDecimalsOfTheRange) {
  const TempFile file(RepeatedEventsFile().Build());
  auto reader = OpenMs(file);
  EXPECT_EQ(TextsOf(reader->GetAccurateFiltersForScanRange(2, 3, FilterPrecisionMode::Specified, 4)),
            (std::vector<std::string>{"FTMS + p Full ms2 400.1000@cid35.00 [150.0000-520.0000]",
                                      "FTMS + p Full ms2 500.2500@cid35.00 [150.0000-520.0000]"}));
}

// A filter text passes when the scan meets what the text states, so a shorter text is a broader
// one. Text that cannot be parsed gives false, not an exception.
TEST(RawFileAccessFiltersTest, TestScanAgainstFilterTexts) {
  const TempFile file(RepeatedEventsFile().Build());
  auto reader = OpenMs(file);
  struct Case {
    std::int32_t scan;
    const char* filter;
    bool passes;
  } const cases[] = {
      {1, "FTMS + p Full ms", true},
      {1, "FTMS + p Full ms [100.00-1000.00]", true},
      {1, "ms2", false},
      {1, "FTMS -", false},
      {2, "FTMS + p Full ms2 500.25@cid35.00", true},
      {2, "ms2 500.25", true},
      {2, "ms2 400.10", false},
      {3, "ms2 400.10@cid35.00", true},
      {4, "FTMS - c Full ms", true},
      {4, "FTMS +", false},
      {7, "FTMS + p Full ms", true},
      {1, "this is no filter", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scan) + " " + c.filter);
    EXPECT_EQ(reader->TestScan(c.scan, c.filter), c.passes);
  }
}

TEST(RawFileAccessFiltersTest, FilterTextsAreFormattedOncePerEventAndKeptOnlyWhenFormatted) {
  const TempFile file(RepeatedEventsFile().Build());
  auto reader = OpenMs(file);
  // Two passes over eight scans ask for 16 texts. Kept texts cost five formatter calls, one for
  // each stored event: the two equal full scans are still formatted separately.
  struct Case {
    const char* name;
    bool formatted;
    int calls;  // formatter calls over two passes of the eight scans
  } const cases[] = {
      {"formatted texts are kept by event", true, 5},
      {"texts the formatter failed on are formatted again", false, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, so that no text kept by the previous case lowers the count.
    auto fresh = OpenMs(file);
    int calls = 0;
    const auto format = [&](const std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>& filter, bool& formatted) {
      ++calls;
      formatted = c.formatted;
      return filter->ToString();
    };
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int32_t scan = 1; scan <= 8; ++scan) {
        EXPECT_EQ(fresh->GetFilterTextForScanNumber(scan, format), reader->GetFilterForScanNumber(scan)->ToString())
            << scan;
      }
    }
    EXPECT_EQ(calls, c.calls);
    // A scan outside 1 to 8 is refused before the formatter runs, which the unchanged count
    // afterwards proves.
    EXPECT_THROW(fresh->GetFilterTextForScanNumber(9, format), Corvane::Data::ArgumentOutOfRangeException);
    EXPECT_THROW(fresh->GetFilterTextForScanNumber(0, format), Corvane::Data::ArgumentOutOfRangeException);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(RawFileAccessFiltersTest, FilterMembersNeedAMassSpectrometer) {
  const TempFile file(RepeatedEventsFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  EXPECT_THROW(reader->GetFilters(), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetFiltersForScanRange(1, 2), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetAutoFilters(), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->TestScan(1, "ms"), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetFilterTextForScanNumber(1, [](const auto&, bool&) { return std::string(); }),
               DB::NoSelectedMsDeviceException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
