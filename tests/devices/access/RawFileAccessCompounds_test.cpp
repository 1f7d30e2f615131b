/*
 * Checks which compound names and filter texts a reader finds in files whose scan events come from
 * segments and in files whose events come from the trailer. Small builders make the events, the
 * two file functions spread them over scans in a known pattern, and the tests compare the reader's
 * answers with expected sets put in culture order. Where both kinds of file should agree, the same
 * cases run over each. Readers from OpenMs can answer these queries, while one taken straight from
 * Create has no instrument selected and throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/core/BusinessExceptions.h"
#include "devices/loading/RawFileAccess.h"
#include "platform/Culture.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::RawFileAccess;
namespace DB = Corvane::Data::Business;
using Texts = std::vector<std::string>;

// The resulting events have to read back as kFull, so the mass range here and that text must
// change together.
StoredScanEventBuilder FullScan(const std::string& name) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(100, 1000).Calibrator(1.5).Name(name);
  return e;
}

// With a precursor of 500.25 the event reads back as kMs2Caffeine and with 400.10 as kMs2Atenolol.
// The 35.0 appears in those texts as the energy, but the 2.0 does not appear.
StoredScanEventBuilder Ms2Scan(double precursor, const std::string& name) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursor, 2.0, 35.0, 1).MassRange(150, 520);
  e.Name(name);
  return e;
}

// Both callers pass a blank name, spaces in one file and an empty text in the other, so these
// scans must add no compound.
StoredScanEventBuilder NegativeScan(const std::string& name) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 0).Byte(5, 0).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(200, 800).Name(name);
  return e;
}

const std::string kFull = "FTMS + p Full ms [100.00-1000.00]";
const std::string kMs2Caffeine = "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]";
const std::string kMs2Atenolol = "FTMS + p Full ms2 400.10@cid35.00 [150.00-520.00]";
const std::string kNegative = "FTMS - c Full ms [200.00-800.00]";

// `texts` in the order of the current culture, as the reader hands sets out.
Texts Sorted(Texts texts) {
  // Expected lists go through this sort because the place of "ATENOLOL" relative to "Atenolol"
  // depends on the culture, so no fixed order could be written down.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return Platform::Culture::Current().Compare(a, b) < 0;
  });
  return texts;
}

// Segment 0: a full scan and an MS2 of 500.25 of "Caffeine" and an MS2 of 400.10 of
// "Atenolol"; segment 1: an unnamed negative scan and a second "Caffeine" full scan.
MsRawFileFixture SegmentedFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  f.segments = {{FullScan("Caffeine"), Ms2Scan(500.25, "Caffeine"), Ms2Scan(400.10, "Atenolol")},
                {NegativeScan("  "), FullScan("Caffeine")}};
  // The upper 16 bits pick the segment and the lower 16 the event within it: (1 << 16) | 1 is the
  // second event of segment 1, a "Caffeine" full scan. By name, scans 1 to 8 are Caffeine,
  // Caffeine, Atenolol, unnamed, Caffeine, Caffeine, Caffeine and Atenolol.
  const std::int32_t types[] = {0, 1, 2, 1 << 16, 0, 1, (1 << 16) | 1, 2};
  // Copied before the clear below, which destroys the scan it comes from.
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

// No segments: 130 scans whose events come from the trailer, repeating "Caffeine" full,
// "Caffeine" MS2 of 500.25, "Atenolol" MS2 of 400.10 and an unnamed negative scan; from scan
// 101 on the Atenolol scans are named "ATENOLOL".
MsRawFileFixture TrailerEventsFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  f.segments = {};
  f.trailerEvents = {FullScan("Caffeine"), Ms2Scan(500.25, "Caffeine"), Ms2Scan(400.10, "Atenolol"),
                     NegativeScan(""), Ms2Scan(400.10, "ATENOLOL")};
  const MsScanFixture model = f.scans.front();
  f.scans.clear();
  for (std::int32_t i = 0; i < 130; ++i) {
    MsScanFixture scan = model;
    scan.scanTypeIndex = -1;
    // Here the offset is the position in trailerEvents. Scan 103 (i = 102) is the first to take
    // entry 4, as 102 % 4 is 2; the scans before it cycle through 0 to 3.
    scan.trailerOffset = (i >= 100 && i % 4 == 2) ? 4 : i % 4;
    scan.startTime = 0.01 * static_cast<double>(i + 1);
    f.scans.push_back(scan);
  }
  return f;
}

TEST(RawFileAccessCompoundsTest, CompoundNamesOfSegmentEventsAndScanRanges) {
  const TempFile file(SegmentedFile().Build());
  auto reader = OpenMs(file);
  // "Caffeine" belongs to three events in two segments but is listed once.
  EXPECT_EQ(reader->GetCompoundNames(), Sorted({"Atenolol", "Caffeine"}));
  struct Case {
    std::int32_t first, last;
    Texts names;
  } const cases[] = {
      {1, 8, {"Atenolol", "Caffeine"}},
      {1, 2, {"Caffeine"}},
      {3, 3, {"Atenolol"}},
      {4, 4, {}},  // the unnamed negative scan
      {7, 8, {"Atenolol", "Caffeine"}},
      {5, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
    // Both ends of the range are included, so 3-3 gives the one name of scan 3, and the reversed
    // range 5-4 gives an empty list without failing.
    EXPECT_EQ(reader->GetCompoundNamesForScanRange(c.first, c.last), Sorted(c.names));
  }
}

TEST(RawFileAccessCompoundsTest, CompoundNamesOfTheScansAFilterPasses) {
  for (const bool segmented : {true, false}) {
    SCOPED_TRACE(segmented ? "segment events" : "trailer events");
    const TempFile file(segmented ? SegmentedFile().Build() : TrailerEventsFile().Build());
    auto reader = OpenMs(file);
    // Without segments the names come from the scans, where a name differing only in case
    // counts as its own name.
    const Texts atenolol = segmented ? Texts{"Atenolol"} : Texts{"ATENOLOL", "Atenolol"};
    // An order of 2 alone passes both precursors, so this expects each Atenolol spelling the file
    // kind yields, plus Caffeine.
    Texts everyMs2 = atenolol;
    everyMs2.push_back("Caffeine");
    struct Case {
      const char* filter;
      Texts names;
    } const cases[] = {
        {"ms2", everyMs2},
        {"ms2 400.10", atenolol},
        {"ms2 500.25@cid35.00", {"Caffeine"}},
        {"FTMS + p Full ms", {"Caffeine"}},
        {"FTMS - c Full ms", {}},  // the negative scan has no name
        {"this is no filter", {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.filter);
      // Text that cannot be read as a filter yields no names instead of an exception.
      EXPECT_EQ(reader->GetCompoundNames(c.filter), Sorted(c.names));
    }
    if (!segmented) {
      // Only the trailer file is checked here, because the test above covers the unfiltered names
      // of the segmented file.
      EXPECT_EQ(reader->GetCompoundNames(), Sorted({"ATENOLOL", "Atenolol", "Caffeine"}));
    }
  }
}

TEST(RawFileAccessCompoundsTest, FilterTextsOfCompounds) {
  for (const bool segmented : {true, false}) {
    SCOPED_TRACE(segmented ? "segment events" : "trailer events");
    const TempFile file(segmented ? SegmentedFile().Build() : TrailerEventsFile().Build());
    auto reader = OpenMs(file);
    struct Case {
      const char* name;
      Texts filters;
    } const cases[] = {
        {"Caffeine", {kFull, kMs2Caffeine}},
        {"CAFFEINE", {kFull, kMs2Caffeine}},  // names match without regard to case
        {"atenolol", {kMs2Atenolol}},
        {"Aspirin", {}},
        {"", {}},
        {"  ", {}},
    };
    Texts names;
    std::vector<Texts> expected;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // In the trailer file "atenolol" matches two spellings whose events share one filter text,
      // and that text is expected once.
      EXPECT_EQ(reader->GetScanFiltersFromCompoundName(c.name), Sorted(c.filters));
      // Blank names are tried one at a time above but left out of the combined call below.
      if (std::string(c.name).find_first_not_of(' ') == std::string::npos) continue;
      names.push_back(c.name);
      expected.push_back(Sorted(c.filters));
    }
    // The combined call gives one list per requested name, in request order. "Aspirin" keeps its
    // place with an empty list, so callers can pair results with names by position.
    EXPECT_EQ(reader->GetScanFiltersFromCompoundNames(names), expected);
    EXPECT_EQ(reader->GetScanFiltersFromCompoundNames({}), std::vector<Texts>{});
  }
}

TEST(RawFileAccessCompoundsTest, CompoundMembersNeedAMassSpectrometer) {
  const TempFile file(SegmentedFile().Build());
  // The file does hold a mass spectrometer; the calls fail because nothing has been selected on
  // this reader.
  auto reader = RawFileAccess::Create(file.Path());
  EXPECT_THROW(reader->GetCompoundNames(), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetCompoundNames("ms2"), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetCompoundNamesForScanRange(1, 2), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetScanFiltersFromCompoundName("Caffeine"), DB::NoSelectedMsDeviceException);
  EXPECT_THROW(reader->GetScanFiltersFromCompoundNames({"Caffeine"}), DB::NoSelectedMsDeviceException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
