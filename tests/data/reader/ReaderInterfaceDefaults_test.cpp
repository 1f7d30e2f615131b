// The shared default bodies of the reader interfaces, driven through the in-memory reader,
// which replaces none of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/InstrumentSelection.h"
#include "data/events/ScanEventBuilder.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;
using namespace Corvane::Data::Interfaces;
using Business::Device;

// Gives three MS scans at 1, 2 and 3 minutes, with intensities 10, 20 and 30 at mass 100 and a
// constant 5 at mass 200. Scan 2 therefore totals 20 + 5 = 25, the TIC expected further down, and
// scan 3 has a base peak of 30.
std::shared_ptr<InMemoryFile> ThreeScanFile() {
  auto file = std::make_shared<InMemoryFile>();
  auto& ms = file->Devices.emplace_back();
  for (int scan = 1; scan <= 3; ++scan) {
    auto& added = ms.AddScan(scan, 1.0 * scan, {100.0, 200.0}, {10.0 * scan, 5.0}, "FTMS + p ESI Full ms");
    auto event = std::make_shared<Business::ScanEventBuilder>();
    event->SetName("compound " + std::to_string(scan));
    added.Event = event;
  }
  file->Devices.emplace_back().Type = Device::UV;
  return file;
}

// Logs the calls the default bodies make and lets a test make one of them fail.
class SpyReader : public InMemoryRawData {
 public:
  using InMemoryRawData::InMemoryRawData;
  using InMemoryRawData::GetChromatogramDataEx;
  using InMemoryRawData::GetSegmentedScanFromScanNumber;

  std::shared_ptr<Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override {
    // Logged before the base is asked, so a read that finds nothing still leaves its entry. The
    // tests compare the whole log, which turns an extra, missing or reordered call into a failure.
    calls.push_back("stats " + std::to_string(scanNumber));
    return InMemoryRawData::GetScanStatsForScanNumber(scanNumber);
  }
  std::shared_ptr<Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Business::ScanStatistics>& stats) override {
    // The suffix tells whether the caller supplied a statistics object, the one visible difference
    // between the two segmented-scan forms.
    calls.push_back(std::string("segments ") + std::to_string(scanNumber) + (stats ? " with stats" : " alone"));
    // Thrown before the base reader can fill the statistics, so whatever the caller holds
    // afterwards was put there by the default body.
    if (failSegments) throw IOException("packet unreadable");
    return InMemoryRawData::GetSegmentedScanFromScanNumber(scanNumber, stats);
  }
  std::shared_ptr<IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override {
    calls.push_back("event " + std::to_string(scan));
    return InMemoryRawData::GetScanEventForScanNumber(scan);
  }
  std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions) override {
    // The tolerance is compared by pointer, which shows that the caller's own object is passed on
    // and not a copy of it.
    calls.push_back("chromatogram " + std::to_string(settings.size()) + " " + std::to_string(startScan) + "-" +
                    std::to_string(endScan) + (toleranceOptions == lastTolerance ? " same tolerance" : ""));
    return nullptr;
  }
  std::vector<std::shared_ptr<IScanFilter>> GetAccurateFiltersForScanRange(std::int32_t startScan,
                                                                          std::int32_t endScan,
                                                                          FilterPrecisionMode mode,
                                                                          std::int32_t decimalPlaces) override {
    // The mode is logged as its integer value, so combined flags appear as one number.
    calls.push_back("accurate " + std::to_string(startScan) + " " + std::to_string(endScan) + " " +
                    std::to_string(static_cast<int>(mode)) + " " + std::to_string(decimalPlaces));
    return {};
  }

  std::vector<std::string> calls;
  bool failSegments = false;
  // Set by a test before the call. While it is null, a null tolerance would also be logged as the
  // same one.
  std::shared_ptr<Business::MassOptions> lastTolerance;
};

class ReaderDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both pointers refer to one object: tests call through reader and look at the log through
    // spy. The device is selected here because the scan reads depend on it.
    spy = std::make_shared<SpyReader>(ThreeScanFile());
    spy->SelectInstrument(Device::MS, 1);
    reader = spy;
  }
  std::shared_ptr<SpyReader> spy;
  std::shared_ptr<IRawDataPlus> reader;  // the defaults are reached through the interface
};

TEST_F(ReaderDefaultsTest, StatsForRetentionTimeAreThoseOfTheNearestScan) {
  struct Case {
    double time;
    std::int32_t scan;
  };
  // With scans at 1, 2 and 3 minutes, 2.4 is nearest to scan 2, the exact middle 2.5 goes to the
  // later scan 3, and times outside the run are held to the first or last scan.
  for (const Case& c : {Case{2.4, 2}, Case{2.5, 3}, Case{-7.0, 1}, Case{99.0, 3}}) {
    spy->calls.clear();
    auto stats = reader->GetScanStatsForRetentionTime(c.time);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->ScanNumber(), c.scan) << c.time;
    // A single entry: the scan is found without reading the statistics of its neighbours.
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"stats " + std::to_string(c.scan)}));
  }
}

TEST_F(ReaderDefaultsTest, SegmentedScanWithoutStatsPassesNone) {
  auto scan = reader->GetSegmentedScanFromScanNumber(2);
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(scan->PositionCount(), 2);
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"segments 2 alone"}));
}

TEST_F(ReaderDefaultsTest, SegmentedScanWithStatsFillsTheHandedOutObject) {
  // Starts as null to show that the default body creates the object. The reader fills it during
  // the segment read, so the log has no separate "stats 3" entry.
  std::shared_ptr<Business::ScanStatistics> stats;
  auto scan = reader->GetSegmentedScanFromScanNumberWithStats(3, stats);
  ASSERT_NE(scan, nullptr);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->ScanNumber(), 3);
  EXPECT_DOUBLE_EQ(stats->StartTime(), 3.0);
  EXPECT_DOUBLE_EQ(stats->BasePeakIntensity(), 30.0);
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"segments 3 with stats"}));
}

TEST_F(ReaderDefaultsTest, SegmentedScanWithStatsHandsOutStatsEvenWhenTheReadFails) {
  spy->failSegments = true;
  auto previous = std::make_shared<Business::ScanStatistics>();
  // The number 77 marks the old object. Since the read fails before anything is filled, the caller
  // ends up with a fresh object whose scan number is 0, and the old statistics cannot be mistaken
  // for those of scan 2.
  previous->SetScanNumber(77);
  std::shared_ptr<Business::ScanStatistics> stats = previous;
  EXPECT_THROW(reader->GetSegmentedScanFromScanNumberWithStats(2, stats), IOException);
  ASSERT_NE(stats, nullptr);
  EXPECT_NE(stats, previous);  // a new object, not the caller's old one
  EXPECT_EQ(stats->ScanNumber(), 0);
}

TEST_F(ReaderDefaultsTest, ConfiguredDetectorIsNotOffered) {
  EXPECT_THROW(reader->ConfiguredDetector(), NotImplementedException);
}

TEST_F(ReaderDefaultsTest, ChromatogramWithPrecursorFlagDelegatesOnceToTheToleranceForm) {
  // Two null settings are enough, because the spy uses just their count.
  std::vector<std::shared_ptr<IChromatogramSettingsEx>> settings(2);
  spy->lastTolerance = std::make_shared<Business::MassOptions>();
  // Both values of the flag must lead to the same single call. The default body does not pass the
  // flag on, so a reader that wants to act on it has to override this form.
  for (bool accurate : {false, true}) {
    spy->calls.clear();
    EXPECT_EQ(reader->GetChromatogramDataEx(settings, 4, 9, spy->lastTolerance, accurate), nullptr);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"chromatogram 2 4-9 same tolerance"})) << accurate;
  }
}

TEST_F(ReaderDefaultsTest, MsScanIndexIsTheScanStatistics) {
  auto index = reader->GetMsScanIndex(2);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->ScanNumber(), 2);
  EXPECT_DOUBLE_EQ(index->StartTime(), 2.0);
  EXPECT_DOUBLE_EQ(index->TIC(), 25.0);
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"stats 2"}));
}

TEST_F(ReaderDefaultsTest, AccurateFiltersCoverTheWholeDevice) {
  reader->GetAccurateFilters();
  reader->GetAccurateFilters(FilterPrecisionMode::Specified | FilterPrecisionMode::FindPrecursorMidPoint, 4);
  // Both scan limits arrive as -1, which asks for the whole device. The call without arguments
  // shows the defaults, mode 1 and 2 decimal places; the second shows two flags joined to 10 and
  // passed on unsplit.
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"accurate -1 -1 1 2", "accurate -1 -1 10 4"}));
}

TEST_F(ReaderDefaultsTest, EventAndIndexReadsIndexFirstThenEvent) {
  auto record = reader->ReadEventAndIndex(2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ScanIndex()->ScanNumber(), 2);
  ASSERT_NE(record->ScanEvent(), nullptr);
  EXPECT_EQ(record->ScanEvent()->Name(), "compound 2");
  // One read for each part, with no second look at the statistics when the event is fetched.
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"stats 2", "event 2"}));
}

TEST_F(ReaderDefaultsTest, EventAndIndexOverAListKeepsOrderAndMakesDistinctRecords) {
  // An empty list gives an empty result without touching the reader.
  EXPECT_TRUE(reader->ReadEventAndIndex(std::vector<std::int32_t>{}).empty());
  EXPECT_TRUE(spy->calls.empty());

  // Scan 5 is asked for twice and does not exist. Repeated numbers are read again, not shared, and
  // a scan without data still takes its place, so record i belongs to request i.
  auto records = reader->ReadEventAndIndex(std::vector<std::int32_t>{5, 5, 3});
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(records[0], records[1]);
  EXPECT_EQ(records[0]->ScanIndex()->ScanNumber(), 0);  // scan 5 does not exist: all-zero statistics
  EXPECT_EQ(records[0]->ScanEvent(), nullptr);
  EXPECT_EQ(records[2]->ScanIndex()->ScanNumber(), 3);
  EXPECT_EQ(spy->calls, (std::vector<std::string>{"stats 5", "event 5", "stats 5", "event 5", "stats 3", "event 3"}));
}

// A device answers the one-scan form itself and gives nothing for a scan without an index
// record of its own; a list of scans still gets a record of index and event for each scan.
TEST_F(ReaderDefaultsTest, EventAndIndexOverAListDoesNotGoThroughAReplacedOneScanForm) {
  // The override answers null and logs itself, so a list form that went through it would show up
  // both in the records and in the log. The using-declaration for ReadEventAndIndex keeps the list
  // overload visible, which the override would otherwise hide.
  class RefusingReader : public SpyReader {
   public:
    using SpyReader::SpyReader;
    using SpyReader::ReadEventAndIndex;
    std::shared_ptr<IIndexAndEvent> ReadEventAndIndex(std::int32_t scan) override {
      calls.push_back("one-scan form " + std::to_string(scan));
      return nullptr;
    }
  };
  auto refusing = std::make_shared<RefusingReader>(ThreeScanFile());
  refusing->SelectInstrument(Device::MS, 1);
  // The call goes through the interface, as a client's would, so virtual dispatch would reach the
  // override if the default list body used the one-scan form.
  std::shared_ptr<IRawDataPlus> through = refusing;

  auto records = through->ReadEventAndIndex(std::vector<std::int32_t>{2, 2});
  ASSERT_EQ(records.size(), 2u);
  for (const auto& record : records) {
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->ScanIndex(), nullptr);
    EXPECT_EQ(record->ScanIndex()->ScanNumber(), 2);
    ASSERT_NE(record->ScanEvent(), nullptr);
    EXPECT_EQ(record->ScanEvent()->Name(), "compound 2");
  }
  EXPECT_NE(records[0], records[1]);
  // The index objects differ as well as the records, so changing one record's statistics leaves
  // the other's alone.
  EXPECT_NE(records[0]->ScanIndex(), records[1]->ScanIndex());
  EXPECT_EQ(refusing->calls, (std::vector<std::string>{"stats 2", "event 2", "stats 2", "event 2"}));
}

TEST_F(ReaderDefaultsTest, TrailerScanEventIndicesNeedAMassSpectrometer) {
  try {
    // SetUp has already selected the MS device, and the default body raises this error even so. A
    // reader that has these indices must supply its own body.
    reader->GetTrailerScanEventIndicesInfo();
    FAIL() << "expected an invalid-operation error";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Instrument must be MS for this operation");
  }
}

// Overloads declared in different interfaces stay callable through every combined interface.
TEST_F(ReaderDefaultsTest, OverloadsStayVisibleThroughEveryInterface) {
  // In C++ a name declared in a derived interface hides inherited overloads of that name. Much of
  // this test is therefore done by the compiler: an overload that became hidden would stop it from
  // building.
  std::shared_ptr<IRawDataExtended> extended = spy;
  auto detector = extended->GetDetectorReader(Business::InstrumentSelection(1, Device::MS));
  EXPECT_TRUE(reader->GetTrailerExtraValues(2).empty());
  EXPECT_TRUE(reader->GetTrailerExtraValues(2, true).empty());
  EXPECT_TRUE(extended->GetTrailerExtraValues(2, false).empty());
  EXPECT_TRUE(detector->GetTrailerExtraValues(2).empty());
  // The file has no tune data, so index 0 is already out of range in both forms.
  EXPECT_THROW(detector->GetTuneDataValues(0), ArgumentOutOfRangeException);
  EXPECT_THROW(detector->GetTuneDataValues(0, true), ArgumentOutOfRangeException);
  EXPECT_EQ(detector->GetSegmentedScanFromScanNumber(1)->PositionCount(), 2);
  EXPECT_EQ(extended->ReadEventAndIndex(1)->ScanIndex()->ScanNumber(), 1);
}

}  // namespace
}  // namespace VelmorPexton::Testing
