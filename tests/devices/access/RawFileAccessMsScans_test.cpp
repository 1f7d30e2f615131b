/*
 * Checks what a reader returns for the scans of a mass spectrometer: statistics, peaks, packet
 * bytes, scan events and filters. A fixture describes the scans, its bytes are written to a
 * temporary file, and the reader's answers are compared with the fixture or with literal texts.
 * Scan numbers start at 1 while the fixture's vectors start at 0, hence the frequent scan - 1. The
 * tests also pin down how failures look, because some members answer with an empty record for a
 * scan outside the device while others throw. EventFile and DependentFile supply richer event
 * tables than the basic three scans do.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Readers::RawFileAccess;
namespace DB = Corvane::Data::Business;

// Returns a marker text when nothing was thrown, so a comparison with an expected message fails
// with a readable result. Exceptions from outside the library are not caught and end the test.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Corvane::Data::Exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Centroids as the packet stores them: masses in double, intensities in single precision.
std::vector<double> MassesOf(const MsScanFixture& scan) {
  // The segments are joined into one list in stored order, which is the form in which the reader
  // returns its positions.
  std::vector<double> out;
  for (const auto& segment : scan.packet.Centroids)
    for (const auto& peak : segment) out.push_back(peak.Mass);
  return out;
}
std::vector<double> IntensitiesOf(const MsScanFixture& scan) {
  std::vector<double> out;
  for (const auto& segment : scan.packet.Centroids)
    for (const auto& peak : segment) out.push_back(static_cast<double>(peak.Intensity));
  return out;
}

TEST(RawFileAccessMsScansTest, StatisticsEqualTheStoredIndex) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    // The fixture's values are what was written, so the comparisons are exact, for floating-point
    // fields too.
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    const auto stats = reader->GetScanStatsForScanNumber(scan);
    EXPECT_EQ(stats->ScanNumber(), scan);
    EXPECT_EQ(stats->StartTime(), stored.startTime);
    EXPECT_EQ(stats->TIC(), stored.tic);
    EXPECT_EQ(stats->BasePeakIntensity(), stored.basePeakIntensity);
    EXPECT_EQ(stats->BasePeakMass(), stored.basePeakMass);
    EXPECT_EQ(stats->LowMass(), stored.lowMass);
    EXPECT_EQ(stats->HighMass(), stored.highMass);
    EXPECT_EQ(stats->CycleNumber(), stored.cycleNumber);
    EXPECT_EQ(stats->PacketType(), 20);
    EXPECT_EQ(stats->PacketCount(), 0);
    EXPECT_EQ(stats->ScanEventNumber(), 0);
    EXPECT_EQ(stats->SegmentNumber(), 0);
    EXPECT_TRUE(stats->IsCentroidScan());
    EXPECT_TRUE(reader->IsCentroidScanFromScanNumber(scan));
    // The deferred scan type is the scan's filter text.
    EXPECT_EQ(stats->ScanType(), reader->GetScanType(scan));
    EXPECT_FALSE(stats->ScanType().empty());
    // The MS index record itself.
    const auto index = reader->GetMsScanIndex(scan);
    EXPECT_EQ(index->ScanNumber(), scan);
    EXPECT_EQ(index->StartTime(), stored.startTime);
  }
  // Scans outside the device: all-zero statistics, never a failure.
  for (const std::int32_t scan : {0, 4, -1}) {
    const auto stats = reader->GetScanStatsForScanNumber(scan);
    EXPECT_EQ(stats->ScanNumber(), 0);
    EXPECT_EQ(stats->TIC(), 0.0);
    EXPECT_EQ(stats->PacketType(), 0);
    EXPECT_EQ(reader->GetMsScanIndex(scan)->ScanNumber(), 0);
  }
}

// The scan type is not produced when the statistics are read, but on the first request, and it
// needs the reader for that. The plain fields were already copied into the record, so they stay
// readable after the reader is gone.
TEST(RawFileAccessMsScansTest, DeferredScanTypeAfterTheReaderIsGone) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  std::shared_ptr<DB::ScanStatistics> stats;
  {
    // The reader is local to this block, so its end drops the test's reference while stats lives
    // on.
    auto reader = OpenMs(file);
    stats = reader->GetScanStatsForScanNumber(2);
  }
  // The file is closed, so there is no text to produce; the record fails cleanly instead of
  // reading through its dead reader.
  EXPECT_LIBRARY_THROW(stats->ScanType());
  EXPECT_EQ(stats->ScanNumber(), 2);
}

TEST(RawFileAccessMsScansTest, SegmentedScansEqualTheStoredCentroids) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    // The caller passes an empty statistics record and the same call fills it, which saves a
    // second lookup.
    auto stats = std::make_shared<DB::ScanStatistics>();
    const auto segmented = reader->GetSegmentedScanFromScanNumber(scan, stats);
    EXPECT_EQ(stats->TIC(), stored.tic);  // the caller's record is filled too
    EXPECT_EQ(segmented->ScanNumber(), scan);
    EXPECT_EQ(segmented->PositionCount(), 2);
    // One segment with two peaks: the sizes must add up to the position count of 2.
    EXPECT_EQ(*segmented->SegmentSizes(), std::vector<std::int32_t>{2});
    ASSERT_EQ(segmented->Ranges()->size(), 1u);
    EXPECT_EQ((*segmented->Ranges())[0].Low(), 100.0);
    EXPECT_EQ((*segmented->Ranges())[0].High(), 300.0);
    EXPECT_EQ(*segmented->Positions(), MassesOf(stored));
    EXPECT_EQ(*segmented->Intensities(), IntensitiesOf(stored));
    EXPECT_EQ(segmented->Flags()->size(), 2u);

    // For these centroid scans the simplified scan, the simplified centroids and the segmented
    // scan have to agree peak by peak.
    const auto simple = reader->GetSimplifiedScan(scan);
    EXPECT_EQ(*simple->Masses(), MassesOf(stored));
    EXPECT_EQ(*simple->Intensities(), IntensitiesOf(stored));
    const auto centroids = reader->GetSimplifiedCentroids(scan);
    EXPECT_EQ(*centroids->Masses(), MassesOf(stored));
    EXPECT_EQ(*centroids->Intensities(), IntensitiesOf(stored));
  }
  // Outside the device: the empty scan.
  for (const std::int32_t scan : {0, 4}) {
    // The statistics record is optional, and null is accepted. A scan outside the device gives a
    // scan with no segments here, while the simplified forms throw for it.
    const auto segmented = reader->GetSegmentedScanFromScanNumber(scan, nullptr);
    EXPECT_EQ(segmented->PositionCount(), 0);
    EXPECT_EQ(segmented->SegmentCount(), 0);
  }
}

TEST(RawFileAccessMsScansTest, CentroidStreamsEqualTheStoredLabels) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    // Reads the labels by another route than the segmented scan does, yet the masses and
    // intensities must come out the same.
    const auto stream = reader->GetCentroidStream(scan, false);
    EXPECT_EQ(stream->ScanNumber(), scan);
    EXPECT_EQ(stream->Length(), 2);
    EXPECT_EQ(*stream->Masses(), MassesOf(stored));
    EXPECT_EQ(*stream->Intensities(), IntensitiesOf(stored));
    EXPECT_EQ(*stream->Charges(), (std::vector<double>{1.0, 1.0}));
    // The event's calibrators.
    EXPECT_EQ(stream->CoefficientsCount(), 1);
    EXPECT_EQ(*stream->Coefficients(), std::vector<double>{1.5});
    // The advanced data carry the same centroids.
    const auto advanced = reader->GetAdvancedPacketData(scan);
    EXPECT_EQ(*advanced->CentroidData()->Masses(), MassesOf(stored));
    // The encoded form: the packet bytes, the calibrators and the index.
    const auto encoded = reader->ReadEncodedScan(scan);
    // Compared with the packet built again from the fixture, so the reader has to return the
    // stored bytes unchanged and in full length.
    EXPECT_EQ(*encoded->ScanData(), BuildAdvancedPacket(stored.packet));
    EXPECT_EQ(*reader->ReadScanBinaryData(scan), BuildAdvancedPacket(stored.packet));
    EXPECT_EQ(*encoded->MassCalibrators(), std::vector<double>{1.5});
    EXPECT_EQ(encoded->ScanIndex()->ScanNumber(), scan);
    // The index and the event are returned together and must match what the separate members give
    // for the same scan.
    const auto indexAndEvent = reader->ReadEventAndIndex(scan);
    EXPECT_EQ(indexAndEvent->ScanIndex()->ScanNumber(), scan);
    EXPECT_EQ(indexAndEvent->ScanEvent()->ToString(), reader->GetScanEventStringForScanNumber(scan));
  }
}

// These members throw for a scan outside the device, in contrast to the statistics and the
// segmented scan, which answer with an empty record. Both ends of the range are tried, 0 and 4.
TEST(RawFileAccessMsScansTest, ScansOutsideTheDeviceFailWithTheDevicesText) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  auto reader = OpenMs(file);
  const std::function<void()> calls[] = {
      [&] { reader->GetCentroidStream(4, false); },  [&] { reader->GetSimplifiedScan(0); },
      [&] { reader->GetSimplifiedCentroids(4); },    [&] { reader->ReadScanBinaryData(4); },
      [&] { reader->ReadEncodedScan(0); },           [&] { reader->RetentionTimeFromScanNumber(4); },
  };
  for (const auto& call : calls) {
    EXPECT_LIBRARY_THROW(call());
    // Searches for the text instead of comparing the whole message, so a member may put its own
    // words around the device's reason.
    EXPECT_NE(MessageOf(call).find("The scan number must be >= 1 and <= 3."), std::string::npos) << MessageOf(call);
  }
}

// The reader is created but no instrument is selected. The message is usually the name of the
// called member; ReadEventAndIndex and ReadEncodedScan report GetMsScanIndexForScan instead.
TEST(RawFileAccessMsScansTest, MsMembersWithoutADeviceFailWithTheirReason) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  auto reader = RawFileAccess::Create(file.Path());
  struct Case {
    std::function<void()> call;
    const char* reason;
  } const cases[] = {
      {[&] { reader->GetCentroidStream(1, false); }, "GetCentroidStream"},
      {[&] { reader->GetSimplifiedScan(1); }, "GetSimplifiedScan"},
      {[&] { reader->GetSimplifiedCentroids(1); }, "GetSimplifiedCentroids"},
      {[&] { reader->GetAdvancedPacketData(1); }, "GetAdvancedPacketData"},
      {[&] { reader->GetAdditionalScanData(1); }, "GetAdditionalScanData"},
      {[&] { reader->GetExtendedScanData(1); }, "GetExtendedScanData"},
      {[&] { reader->ReadScanBinaryData(1); }, "ReadScanBinaryData"},
      {[&] { reader->ReadEventAndIndex(1); }, "GetMsScanIndexForScan"},
      {[&] { reader->ReadEncodedScan(1); }, "GetMsScanIndexForScan"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), DB::NoSelectedMsDeviceException);
    EXPECT_EQ(MessageOf(c.call), c.reason);
  }
  // Without a device the index and the segmented scan still answer with empty records.
  EXPECT_EQ(reader->GetMsScanIndex(1)->ScanNumber(), 0);
  EXPECT_EQ(reader->GetSegmentedScanFromScanNumber(1, nullptr)->PositionCount(), 0);
}

// Two segments of events (an MS scan and an MS2 scan of 500.25; a positive and a negative
// full scan) and a third segment without events; scans 1-4 use them in turn.
MsRawFileFixture EventFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  // Positive FT profile full scans, a data-independent MS2 among them, and a negative one.
  auto ms1 = StoredScanEventBuilder::AnyStates();
  ms1.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(100, 1000).Calibrator(1.5);
  auto ms2 = StoredScanEventBuilder::AnyStates();
  ms2.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(500.25, 2.0, 35.0, 1).MassRange(150, 520);
  ms2.Calibrator(2.5);
  auto negative = StoredScanEventBuilder::AnyStates();
  negative.Byte(4, 0).Byte(5, 0).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(200, 800);
  // The empty third segment is there to show that a segment without events keeps its place in the
  // table and does not shift the numbers of the others.
  f.segments = {{ms1, ms2}, {negative}, {}};
  // Copied before push_back, so no reference into the vector has to survive its growth.
  MsScanFixture fourth = f.scans.back();
  fourth.startTime = 0.4;
  f.scans.push_back(fourth);
  f.scans[0].scanTypeIndex = 0;
  f.scans[1].scanTypeIndex = 1;
  // Segment 1 in the upper 16 bits, event 0 in the lower 16. Scans 2 and 4 share index 1, so two
  // scans read the same stored event.
  f.scans[2].scanTypeIndex = 1 << 16;
  f.scans[3].scanTypeIndex = 1;
  return f;
}

// The text of one event is reached by several routes: from the scan, from the segment table and
// from the event list. They must agree, otherwise a scan type index was split wrongly or the table
// was read out of step.
TEST(RawFileAccessMsScansTest, ScanEventsAndFilterTextsOfTheStoredEvents) {
  const TempFile file(EventFile().Build());
  auto reader = OpenMs(file);
  // Stored segment and event of each scan.
  const std::pair<int, int> stored[] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}};
  std::vector<std::string> texts;
  for (std::int32_t scan = 1; scan <= 4; ++scan) {
    SCOPED_TRACE(scan);
    const auto [segment, number] = stored[scan - 1];
    const auto event = reader->GetScanEventForScanNumber(scan);
    const auto eventText = reader->GetScanEventStringForScanNumber(scan);
    EXPECT_EQ(eventText, event->ToString());
    const auto table = reader->GetSegmentEventTable();
    EXPECT_EQ(eventText, table[static_cast<std::size_t>(segment)][static_cast<std::size_t>(number)]);
    EXPECT_EQ(reader->ScanEvents()->GetEvent(segment, number)->ToString(), eventText);
    // The filter text is the formatter's text of a filter of the stored event.
    const auto& storedEvent = reader->ScanEvents()->GetEvent(segment, number);
    // The view needed to build a filter belongs to the library's own event class and not to the
    // public interface, hence the cast. A null result has to stop the test before the pointer is
    // used.
    const auto* internal = dynamic_cast<const StructWrappers::Scan::ScanEvent*>(storedEvent.get());
    ASSERT_NE(internal, nullptr);
    const StructWrappers::Scan::FilterScanEvent filter(internal->MirevoView(), true);
    EXPECT_EQ(reader->GetScanType(scan), filter.ToString());
    EXPECT_EQ(reader->GetScanStatsForScanNumber(scan)->ScanType(), filter.ToString());
    texts.push_back(reader->GetScanType(scan));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"FTMS + p Full ms [100.00-1000.00]",
                                             "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]",
                                             "FTMS - c Full ms [200.00-800.00]",
                                             "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]"}));
  // The whole range in one call, by -1 limits too.
  const auto all = reader->GetScanEvents(-1, -1);
  ASSERT_EQ(all.size(), 4u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->ToString(), reader->GetScanEventStringForScanNumber(static_cast<std::int32_t>(i + 1)));
  }
  // A limit of -1 stands for the end of the run on its own side: 2 to -1 covers scans 2, 3 and 4,
  // and -1 to 2 covers scans 1 and 2.
  EXPECT_EQ(reader->GetScanEvents(2, -1).size(), 3u);
  EXPECT_EQ(reader->GetScanEvents(-1, 2).size(), 2u);
  // The event table: two events, one, and a segment with none.
  const auto table = reader->GetSegmentEventTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].size(), 2u);
  EXPECT_EQ(table[1].size(), 1u);
  EXPECT_TRUE(table[2].empty());
  const auto events = reader->ScanEvents();
  EXPECT_EQ(events->Segments(), 3);
  // Counts the events of the whole table: two, one and none make 3. That the number of segments is
  // also 3 is a coincidence of this file.
  EXPECT_EQ(events->ScanEvents(), 3);
  EXPECT_EQ(events->GetEventCount(2), 0);
  // In a segment without events even number 7 gives null, whereas a number past the end of a
  // segment that has events is an error.
  EXPECT_EQ(events->GetEvent(2, 7), nullptr);
  // With one argument the number runs through the segments: 0 and 1 lie in segment 0, so 2 is the
  // first event of segment 1.
  EXPECT_EQ(events->GetEvent(2)->ToString(), table[1][0]);
}

TEST(RawFileAccessMsScansTest, FiltersOfScansParsedFiltersAndFiltersOfEvents) {
  const TempFile file(EventFile().Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 4; ++scan) {
    SCOPED_TRACE(scan);
    const auto filter = reader->GetFilterForScanNumber(scan);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->ToString(), reader->GetScanType(scan));
    // The precision comes from the fixture's filterMassPrecision and decides how many decimals the
    // filter prints.
    EXPECT_EQ(filter->MassPrecision(), 2);
    // A filter built from the scan's public event reads the same.
    EXPECT_EQ(reader->CreateFilterFromScanEvent(reader->GetScanEventForScanNumber(scan))->ToString(),
              reader->GetScanType(scan));
  }
  const auto ms2 = reader->GetFilterForScanNumber(2);
  EXPECT_EQ(ms2->MSOrder(), Corvane::Data::FilterEnums::MSOrderType::Ms2);
  ASSERT_EQ(ms2->MassCount(), 1);
  EXPECT_EQ(ms2->GetMass(0), 500.25);
  EXPECT_EQ(ms2->GetEnergy(0), 35.0);
  ASSERT_EQ(ms2->MassRangeCount(), 1);
  EXPECT_EQ(ms2->GetMassRange(0).Low(), 150.0);
  EXPECT_EQ(ms2->GetMassRange(0).High(), 520.0);
  // Text back to a filter: the given precision, or 10 decimals by default.
  const std::string text = "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]";
  const auto parsed = reader->GetFilterFromString(text, 2);
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->ToString(), text);
  EXPECT_EQ(parsed->MSOrder(), Corvane::Data::FilterEnums::MSOrderType::Ms2);
  EXPECT_EQ(parsed->GetMass(0), 500.25);
  const std::string fine = "FTMS + p Full ms2 500.123456@cid35.00 [150.00-520.00]";
  // Without a precision the parser accepts the six decimals of this mass; the same text with a
  // precision of 2 is refused further down.
  const auto precise = reader->GetFilterFromString(fine);
  ASSERT_NE(precise, nullptr);
  EXPECT_DOUBLE_EQ(precise->GetMass(0), 500.123456);
  // The given precision reaches the parser: six decimals are too many for two.
  EXPECT_EQ(reader->GetFilterFromString(fine, 2), nullptr);
  // Malformed text gives null, with or without a precision, so a caller has to check the result
  // before using it.
  for (const std::string bad : {"not a filter at all", "FTMS + p Full ms2 @@@ [", "[150.00-"}) {
    EXPECT_EQ(reader->GetFilterFromString(bad), nullptr) << bad;
    EXPECT_EQ(reader->GetFilterFromString(bad, 4), nullptr) << bad;
  }
  // Scans outside the device, and the members' reasons without a mass spectrometer.
  for (const std::int32_t scan : {0, 5, -1}) {
    EXPECT_THROW(reader->GetFilterForScanNumber(scan), Corvane::Data::ArgumentOutOfRangeException) << scan;
  }
  EXPECT_THROW(reader->CreateFilterFromScanEvent(nullptr), Corvane::Data::ArgumentNullException);
  auto none = RawFileAccess::Create(file.Path());
  EXPECT_EQ(MessageOf([&] { none->GetFilterForScanNumber(1); }), "GetFilterForScanNumber");
  // The event comes from the reader that has a device, so the missing device of the other one is
  // the only cause of failure. The reason given here is "FilterFromScanEvent", which is not the
  // full name of the member.
  EXPECT_EQ(MessageOf([&] { none->CreateFilterFromScanEvent(reader->GetScanEventForScanNumber(1)); }),
            "FilterFromScanEvent");
  // Parsing a text needs no selected device, so this works where the two calls above fail.
  EXPECT_NE(none->GetFilterFromString(text), nullptr);
}

// The texts are compared in full, so rewording a message in the library breaks a case here. One
// message covers a reversed range, a start of 0, an end past the fourth scan and a start past it:
// only -1 stands for a limit, and 0 does not.
TEST(RawFileAccessMsScansTest, ScanEventErrorsAndTheirTexts) {
  const TempFile file(EventFile().Build());
  auto reader = OpenMs(file);
  // Held outside the table because several cases capture it; the limits in their messages follow
  // from EventFile, which has three events in three segments.
  const auto events = reader->ScanEvents();
  struct Case {
    std::function<void()> call;
    std::string text;
  } const cases[] = {
      {[&] { reader->GetScanEvents(3, 2); }, "First scan must not be above Last scan"},
      {[&] { reader->GetScanEvents(0, 2); }, "First scan must not be above Last scan"},
      {[&] { reader->GetScanEvents(2, 5); }, "First scan must not be above Last scan"},
      {[&] { reader->GetScanEvents(5, -1); }, "First scan must not be above Last scan"},
      {[&] { events->GetEvent(3); }, "Event number must be positive and less than 3"},
      {[&] { events->GetEvent(-1); }, "Event number must be positive and less than 3"},
      {[&] { events->GetEvent(0, 2); }, "Invalid event number is out of range 2 > 2"},
      {[&] { events->GetEvent(3, 0); }, "Specified argument was out of the range of valid values."},
      {[&] { events->GetEventCount(-1); }, "Specified argument was out of the range of valid values."},
      {[&] { reader->GetScanEventForScanNumber(5); },
       "Cannot get scan event for 5: The scan number must be >= 1 and <= 4.."},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), Corvane::Data::Exception);
    EXPECT_EQ(MessageOf(c.call), c.text);
  }
  EXPECT_THROW(reader->GetScanEvents(3, 2), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_LIBRARY_THROW(reader->GetScanType(5));
}

TEST(RawFileAccessMsScansTest, ScanEventsOverADamagedRunHeaderRangeAreARangeError) {
  // Limits of -1 stand for the run header's range, which a damaged header may not make one
  // of: a backwards range.
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  // A first scan of 5 and a last scan of 2 are used as they stand when both limits are -1, so the
  // reversed range has to be caught after the limits are filled in.
  f.firstSpectrum = 5;
  f.lastSpectrum = 2;
  const TempFile file(f.Build());
  auto reader = OpenMs(file);
  EXPECT_EQ(MessageOf([&] { reader->GetScanEvents(-1, -1); }), "First scan must not be above Last scan");
  EXPECT_THROW(reader->GetScanEvents(-1, -1), Corvane::Data::ArgumentOutOfRangeException);

  // A range wider than any count of scans leaves no device to ask; the file says why.
  f.firstSpectrum = std::numeric_limits<std::int32_t>::min();
  const TempFile wide(f.Build());
  auto damaged = Corvane::Mirevo::Readers::RawFileAccess::Create(wide.Path());
  // Selecting the instrument throws, and the reason stays available through the file error
  // afterwards.
  EXPECT_THROW(damaged->SelectInstrument(Corvane::Data::Business::Device::MS, 1), Corvane::Data::Exception);
  EXPECT_TRUE(damaged->IsError());
  EXPECT_NE(damaged->FileError()->ErrorMessage().find("are 2147483651 scans"), std::string::npos)
      << damaged->FileError()->ErrorMessage();
}

// The mark is read from the library's own event class. 0xFF stands for an event of another class
// and matches neither of the values 0 and 1 that the tests expect.
std::uint8_t DependentDataOf(const std::shared_ptr<Corvane::Data::Interfaces::IScanEvent>& event) {
  const auto* internal = dynamic_cast<const StructWrappers::Scan::ScanEvent*>(event.get());
  return internal ? internal->ScanEventInfo().DependentData : 0xFF;
}

// Scans alternate between a plain segment event, a data-dependent segment event that hands
// over to the scan's trailer event, and no segment event (that same trailer event as stored).
MsRawFileFixture DependentFile(int scanCount) {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  auto plain = StoredScanEventBuilder::AnyStates();
  plain.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 1).Byte(10, 0).Byte(40, 4).MassRange(100, 1000);
  // A copy that differs from the plain event in byte 10 alone, so this byte is what makes the
  // reader turn to the trailer event.
  auto dependent = plain;
  dependent.Byte(10, 1);
  auto trailer = StoredScanEventBuilder::AnyStates();
  trailer.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(10, 0).Byte(40, 4).Reaction(600.5, 2.0, 30.0, 1);
  trailer.MassRange(160, 620).Calibrator(3.5);
  f.segments = {{plain, dependent}};
  // A single trailer event serves all scans that need one, so a mark written into it by one scan
  // would show up in the others.
  f.trailerEvents = {trailer};
  const MsScanFixture model = f.scans.front();
  f.scans.clear();
  for (int i = 0; i < scanCount; ++i) {
    MsScanFixture scan = model;
    scan.startTime = 0.01 * (i + 1);
    // The pattern repeats every three scans: scans 1, 4, 7 take the plain event, scans 2, 5, 8 the
    // dependent one, and scans 3, 6, 9 have -1, meaning no segment event.
    scan.scanTypeIndex = i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : -1;
    f.scans.push_back(scan);
  }
  return f;
}

// The mark must be set on a copy of the shared trailer event. If it were written into the table,
// scan 3 would read as data-dependent once scan 2 had been read, and the results would depend on
// the order of the calls.
TEST(RawFileAccessMsScansTest, DataDependentMarkLeavesTheSharedTrailerEventAsStored) {
  const TempFile file(DependentFile(300).Build());
  auto reader = OpenMs(file);
  std::vector<std::uint8_t> sequential;
  std::vector<std::string> texts;
  // Read one at a time and in order, so scan 3 is asked for right after scan 2. The results also
  // serve as the reference for the bulk reads below.
  for (std::int32_t scan = 1; scan <= 300; ++scan) {
    const auto event = reader->GetScanEventForScanNumber(scan);
    sequential.push_back(DependentDataOf(event));
    texts.push_back(event->ToString());
  }
  // Scan 2 takes the trailer event marked data-dependent; scan 3 reads the same trailer
  // event unmarked, also after scan 2 was read.
  EXPECT_EQ(sequential[0], 0);
  EXPECT_EQ(sequential[1], 1);
  EXPECT_EQ(sequential[2], 0);
  // The "d" is the data-dependent mark and the only difference from the text of scan 3. The mass
  // of 600.5 prints as 601 because this text has no decimals.
  EXPECT_EQ(texts[1], "FTMS + p d Full ms2 601@cid30.00 [160-620]");
  EXPECT_EQ(texts[2], "FTMS + p Full ms2 601@cid30.00 [160-620]");
  EXPECT_EQ(DependentDataOf(reader->GetScanEventForScanNumber(3)), 0);
  // Many scans at once over the one shared table give what one at a time gave.
  for (int round = 0; round < 4; ++round) {
    // Repeated, so that a mark left behind by one bulk read would be seen by the next.
    const auto all = reader->GetScanEvents(-1, -1);
    ASSERT_EQ(all.size(), 300u);
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(DependentDataOf(all[i]), sequential[i]) << i;
      EXPECT_EQ(all[i]->ToString(), texts[i]) << i;
    }
  }
  // Asked once more after the bulk reads, which must not have changed the shared event either.
  EXPECT_EQ(DependentDataOf(reader->GetScanEventForScanNumber(3)), 0);
}

// Three ways for a file not to load: it does not exist, its revision is not accepted, or its
// content is no raw file. Create still returns a reader in each case, and the failure appears when
// the reader is used.
TEST(RawFileAccessMsScansTest, FilesThatDidNotLoadFailCleanly) {
  MsRawFileFixture newer = MsRawFileFixture::ThreeScans();
  newer.fileRevision = 67;
  const TempFile newerFile(newer.Build());
  const TempFile junkFile(std::vector<std::uint8_t>(64, 0xEE));
  for (const auto& path : {TempFile::MissingPath(), newerFile.Path(), junkFile.Path()}) {
    SCOPED_TRACE(path);
    auto reader = RawFileAccess::Create(path);
    EXPECT_LIBRARY_THROW(reader->SelectInstrument(Device::MS, 1));
    // The members that answer with an empty record for an unknown scan do the same when there is
    // no usable file, so an empty answer alone does not tell a caller that loading failed.
    EXPECT_EQ(reader->GetScanStatsForScanNumber(1)->ScanNumber(), 0);
    EXPECT_EQ(reader->GetMsScanIndex(1)->ScanNumber(), 0);
    EXPECT_EQ(reader->GetSegmentedScanFromScanNumber(1, nullptr)->PositionCount(), 0);
    // From here on the members have no empty answer to give and must throw the library's
    // exception.
    EXPECT_LIBRARY_THROW(reader->GetCentroidStream(1, false));
    EXPECT_LIBRARY_THROW(reader->GetSimplifiedScan(1));
    EXPECT_LIBRARY_THROW(reader->GetScanEventForScanNumber(1));
    EXPECT_LIBRARY_THROW(reader->GetScanEvents(-1, -1));
    EXPECT_LIBRARY_THROW(reader->GetScanType(1));
    EXPECT_LIBRARY_THROW(reader->GetSegmentEventTable());
    EXPECT_LIBRARY_THROW(reader->ScanEvents());
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
