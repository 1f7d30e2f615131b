// The data-dependent scans of a master scan, filtered iteration and the trailer scan-event
// index tables of a written file.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "devices/loading/RawFileAccess.h"
#include "scans/events/ExportDeviceMetadata.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane;
using Data::Interfaces::RawFileClassification;
using Scans = std::vector<std::int32_t>;

// Scan 1 MS1, 2 and 3 dependent MS2 of 500.5 and 600.25 (widths 1 and 2), 4 MS1, 5 dependent
// MS2 of 700.75.
MsRawFileFixture Standard() { return MsRawFileFixture::DataDependentScans({500.5, 600.25}, 700.75); }

// The same scans with a trailer item naming each scan's master scan.
MsRawFileFixture WithMasterScans(const std::vector<std::int32_t>& masters, std::int32_t type = kLong,
                                 const std::string& label = "Master Scan Number:") {
  // DataDependentScans adds two MS1 scans and a final MS2 to the given precursors, so five masters
  // need two precursors. A list of fewer than three masters would make the unsigned subtraction
  // wrap round.
  MsRawFileFixture f = MsRawFileFixture::DataDependentScans(std::vector<double>(masters.size() - 3, 500.5), 700.75);
  GenericHeaderBuilder header;
  header.Add(kDouble, 2, "Injection Time:").Add(type, 0, label);
  f.trailerHeader = header;
  for (const std::int32_t master : masters) {
    GenericRecordBuilder record(header);
    record.F64(0, 10.0);
    // The stored value has to match the type declared in the header above. Any type other than
    // kLong is written as a double, so kLong and kDouble are the types this helper supports.
    if (type == kLong) {
      record.I32(1, master);
    } else {
      record.F64(1, master);
    }
    f.trailerRecords.push_back(record.Bytes());
  }
  return f;
}

// The added record repeats the last scan's master number, so a reader that ran past the last scan
// would report a dependent that does not exist.
MsRawFileFixture WithExtraRecord(MsRawFileFixture f) {
  f.trailerRecords.push_back(f.trailerRecords.back());
  return f;
}

// The last scan loses its record while still being in the file, so it can no longer be found
// through a stored master number.
MsRawFileFixture WithoutLastRecord(MsRawFileFixture f) {
  f.trailerRecords.pop_back();
  return f;
}

// Keeps the order in which the reader lists the details. The pointer is not checked, so pass only
// a result that is known to be non-null.
Scans ScansOf(const std::shared_ptr<Data::Interfaces::IScanDependents>& d) {
  Scans scans;
  for (const auto& detail : d->ScanDependentDetailArray()) scans.push_back(detail->ScanIndex());
  return scans;
}

TEST(RawFileAccessDependentsTest, StandardFilesWalkByMsOrder) {
  const TempFile file(Standard().Build());
  const auto reader = OpenMs(file);
  const struct {
    std::int32_t master;
    std::optional<Scans> dependents;  // none: no dependents record
  } cases[] = {{1, Scans{2, 3}}, {2, Scans{}}, {3, Scans{}}, {4, Scans{5}}, {5, std::nullopt}};
  for (const auto& c : cases) {
    const auto d = reader->GetScanDependents(c.master, 2);
    // An empty list and a missing record are different answers: scans 2 and 3 have a record
    // without dependents, while the last scan, 5, gives null.
    ASSERT_EQ(d != nullptr, c.dependents.has_value()) << c.master;
    if (!d) continue;
    EXPECT_EQ(d->RawFileInstrumentType(), RawFileClassification::StandardRaw) << c.master;
    EXPECT_EQ(ScansOf(d), *c.dependents) << c.master;
  }
  // Zero decimals are requested here, yet the masses below are still expected unrounded, such as
  // 600.25, and the filter texts must equal those the reader gives for the same scans.
  const auto details = reader->GetScanDependents(1, 0)->ScanDependentDetailArray();
  const std::vector<std::pair<double, double>> precursors = {{500.5, 1.0}, {600.25, 2.0}};
  for (std::size_t i = 0; i < details.size(); ++i) {
    EXPECT_EQ(details[i]->PrecursorMassArray(), std::vector<double>{precursors[i].first});
    EXPECT_EQ(details[i]->IsolationWidthArray(), std::vector<double>{precursors[i].second});
    const std::string filter = reader->GetFilterForScanNumber(details[i]->ScanIndex())->ToString();
    EXPECT_EQ(details[i]->FilterString(), filter);
    EXPECT_EQ(details[i]->FilterString(), filter);  // kept, not made again differently
    // The " d " is how a filter text marks a data-dependent scan.
    EXPECT_NE(filter.find(" d "), std::string::npos) << filter;
  }
}

// Scans of MS order 1, 2, 3 (the master: precursors 500 and 300), then data-dependent scans of
// orders 4 (500, 300, 150), 4 (500, 301, 160), 5, 4 (500, 300, 150, 100), 4 (500, 300, 170),
// 2 and 4 (500, 300, 180).
MsRawFileFixture MultiStageScans() {
  // Seven precursors give ten scans, one for each of the ten events listed below. Adding an event
  // means adding a precursor too, or scans and events no longer line up.
  MsRawFileFixture f = MsRawFileFixture::DataDependentScans(std::vector<double>(7, 500.0), 500.0);
  const struct {
    std::int8_t order;
    std::vector<double> precursors;
  } events[] = {{1, {}},
                {2, {500}},
                {3, {500, 300}},
                {4, {500, 300, 150}},
                {4, {500, 301, 160}},
                {5, {500, 300, 150, 120}},
                {4, {500, 300, 150, 100}},
                {4, {500, 300, 170}},
                {2, {500}},
                {4, {500, 300, 180}}};
  // The events that came with the fixture are replaced, while its scans stay and take the new
  // events in order.
  f.trailerEvents.clear();
  for (const auto& e : events) {
    auto event = StoredScanEventBuilder::AnyStates();
    event.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, static_cast<std::uint8_t>(e.order)).Byte(10, e.order > 1 ? 1 : 0);
    event.Byte(40, 4);
    // One reaction is added per listed precursor, independent of the order byte. That allows the
    // seventh event, which has order 4 but four precursors where three would be usual.
    for (const double mass : e.precursors) event.Reaction(mass, 1.0, 35.0, 1);
    f.trailerEvents.push_back(event.MassRange(150, 2000));
  }
  return f;
}

// Above MS2 a dependent scan counts only when it is one order deeper and starts with the
// master's precursors; a scan whose precursors outnumber the master's by more than one cannot
// match them and is passed over, and a scan of a lower order ends the walk.
TEST(RawFileAccessDependentsTest, DeeperScansFollowTheMastersPrecursors) {
  const TempFile file(MultiStageScans().Build());
  const auto reader = OpenMs(file);
  const auto d = reader->GetScanDependents(3, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->RawFileInstrumentType(), RawFileClassification::StandardRaw);
  // From master 3 with precursors 500 and 300, scan 4 matches. Scan 5 differs in its second
  // precursor (301), scan 6 is two orders deeper and scan 7 has one precursor too many, so all
  // three are passed over. Scan 8 matches again, and scan 9, of order 2, ends the walk before scan
  // 10, whose precursors would have fitted.
  EXPECT_EQ(ScansOf(d), (Scans{4, 8}));
  const auto details = d->ScanDependentDetailArray();
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0]->PrecursorMassArray(), (std::vector<double>{500, 300, 150}));
  EXPECT_EQ(details[1]->PrecursorMassArray(), (std::vector<double>{500, 300, 170}));
  EXPECT_EQ(details[1]->IsolationWidthArray(), (std::vector<double>{1, 1, 1}));
  // An MS2 master takes every deeper dependent scan up to the next scan of its order.
  EXPECT_EQ(ScansOf(reader->GetScanDependents(2, 2)), (Scans{3}));
}

TEST(RawFileAccessDependentsTest, MasterScanNumberFilesFollowTheStoredNumbers) {
  // Entry i of each list is the master number stored for scan i + 1. In the case with five zeros,
  // scan 2 names the master and scans 3 to 7 hold the zeros, so scans 8, 9 and 11 are not reached
  // although they name scan 1. The single zero in {0, 1, 1, 0, 4} does not stop the search for
  // later masters, and a number naming scan 99 is skipped without ending the walk.
  const struct {
    const char* what;
    MsRawFileFixture file;
    std::int32_t master;
    // A label alone does not select the master-number mode, as the item must also be an integer.
    // The kDouble case stores numbers that would make scan 5 the dependent of scan 1, so getting 2
    // and 3 shows that the reader fell back to the walk by MS order.
    RawFileClassification mode;
    Scans dependents;
  } cases[] = {
      {"numbers name the master",
       WithMasterScans({0, 1, 1, 0, 4}),
       1,
       RawFileClassification::MasterScanNumberRaw,
       {2, 3}},
      {"a later master", WithMasterScans({0, 1, 1, 0, 4}), 4, RawFileClassification::MasterScanNumberRaw, {5}},
      {"a number naming a missing scan",
       WithMasterScans({0, 99, 1, 0, 4}),
       1,
       RawFileClassification::MasterScanNumberRaw,
       {3}},
      {"five zeros end the walk",
       WithMasterScans({0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1}),
       1,
       RawFileClassification::MasterScanNumberRaw,
       {2}},
      {"the label without its colon",
       WithMasterScans({0, 1, 1, 0, 4}, kLong, "Master Scan Number"),
       1,
       RawFileClassification::MasterScanNumberRaw,
       {2, 3}},
      {"a number that is not an integer item",
       WithMasterScans({0, 4, 4, 0, 1}, kDouble),
       1,
       RawFileClassification::StandardRaw,
       {2, 3}},
      {"more records than scans",
       WithExtraRecord(WithMasterScans({0, 1, 1, 0, 4})),
       4,
       RawFileClassification::MasterScanNumberRaw,
       {5}},
      {"fewer records than scans",
       WithoutLastRecord(WithMasterScans({0, 1, 1, 1, 0, 1})),
       1,
       RawFileClassification::MasterScanNumberRaw,
       {2, 3, 4}},
  };
  for (const auto& c : cases) {
    const TempFile file(c.file.Build());
    const auto reader = OpenMs(file);
    const auto d = reader->GetScanDependents(c.master, 2);
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(d->RawFileInstrumentType(), c.mode) << c.what;
    EXPECT_EQ(ScansOf(d), c.dependents) << c.what;
  }
}

TEST(RawFileAccessDependentsTest, RecordsBelongToScansFromTheFirstScanOn) {
  // Stored masters are real scan numbers, not positions in the record list. The first record
  // belongs to scan 11 and the fifth to scan 15, which names 14; treating the first record as scan
  // 1 would find none of these dependents.
  MsRawFileFixture f = WithMasterScans({0, 11, 11, 0, 14});
  f.firstSpectrum = 11;
  f.lastSpectrum = 15;
  const TempFile file(f.Build());
  const auto reader = OpenMs(file);
  EXPECT_EQ(ScansOf(reader->GetScanDependents(11, 2)), (Scans{12, 13}));
  EXPECT_EQ(ScansOf(reader->GetScanDependents(14, 2)), (Scans{15}));
  EXPECT_EQ(reader->GetScanDependents(15, 2), nullptr);
}

TEST(RawFileAccessDependentsTest, ArgumentsOutsideTheirRangesAreNamed) {
  const TempFile file(Standard().Build());
  const auto reader = OpenMs(file);
  const struct {
    std::int32_t scan, decimals;
    const char* param;
  } cases[] = {{0, 2, "scanNumber"}, {6, 2, "scanNumber"}, {1, -1, "filterPrecisionDecimals"}};
  // The file has scans 1 to 5, so 0 and 6 lie just outside, while a negative precision is refused
  // even for a valid scan. ADD_FAILURE catches a call that returns without throwing.
  for (const auto& c : cases) {
    try {
      reader->GetScanDependents(c.scan, c.decimals);
      ADD_FAILURE() << c.param;
    } catch (const Data::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  // The precision has no effect on which scans are found, and 0 is accepted as its lowest value.
  EXPECT_EQ(ScansOf(reader->GetScanDependents(1, 0)), ScansOf(reader->GetScanDependents(1, 7)));
}

TEST(RawFileAccessDependentsTest, FilteredSequencesYieldTheMatchingScansInTheirRange) {
  const TempFile file(Standard().Build());
  const auto reader = OpenMs(file);
  const auto ms2 = reader->GetFilterFromString("ms2");
  ASSERT_TRUE(ms2);
  // Each call walks the sequence from its beginning, so collecting the same one twice checks that
  // iteration leaves nothing consumed.
  const auto collect = [](const Data::LazySequence<std::int32_t>& sequence) {
    return Scans(sequence.begin(), sequence.end());
  };
  const auto all = reader->GetFilteredScanEnumerator(ms2);
  EXPECT_EQ(collect(all), (Scans{2, 3, 5}));
  EXPECT_EQ(collect(all), (Scans{2, 3, 5}));  // a second walk starts afresh
  // Both time limits are included: 0.2 to 0.2 yields scan 2, and scan 5 is found with an end of
  // 0.5 but not with 0.45. A reversed range yields nothing and does not fail.
  const struct {
    double start, end;
    Scans scans;
  } cases[] = {{0.0, 9.0, {2, 3, 5}}, {0.25, 0.5, {3, 5}}, {0.25, 0.45, {3}}, {0.2, 0.2, {2}},
               {0.6, 9.0, {}},       {0.3, 0.1, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(collect(reader->GetFilteredScanEnumeratorOverTime(ms2, c.start, c.end)), c.scans)
        << c.start << " " << c.end;
  }
  const auto iterator = reader->GetFilteredScanIterator(ms2);
  EXPECT_EQ(iterator->NextScan(), 2);
  // NextScan looks from the position without moving it. After it returns 5, PreviousScan still
  // starts from scan 3 and gives 2; had the position moved to 5, the answer would be 3.
  iterator->SetSpectrumPosition(3);
  EXPECT_EQ(iterator->NextScan(), 5);
  EXPECT_EQ(iterator->PreviousScan(), 2);
  EXPECT_THROW(reader->GetFilteredScanIterator(nullptr), Data::ArgumentNullException);
}

TEST(RawFileAccessDependentsTest, TrailerScanEventTablesAndTheirSideFile) {
  const TempFile file(Standard().Build());
  const auto reader = OpenMs(file);
  const auto info = reader->GetTrailerScanEventIndicesInfo();
  ASSERT_EQ(info.size(), 3u);
  using Triple = std::tuple<std::int64_t, std::int64_t, std::int32_t>;
  // The tables travel as std::any, and a cast to any type but the stored one throws
  // std::bad_any_cast. The results are references into info, which has to outlive them.
  const auto& unique = std::any_cast<const std::vector<Triple>&>(info[0]);
  const auto& indices = std::any_cast<const std::vector<std::int32_t>&>(info[1]);
  const auto& addresses = std::any_cast<const std::vector<std::pair<std::int64_t, std::int64_t>>&>(info[2]);
  // The two MS1 events are equal; the MS2 events differ by precursor.
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2, 0, 3}));
  // Five scans share four distinct events, so the unique table is one entry shorter than the
  // address table, which has one entry per scan.
  ASSERT_EQ(unique.size(), 4u);
  ASSERT_EQ(addresses.size(), 5u);
  for (std::size_t u = 0; u < unique.size(); ++u) {
    // The third value of a unique entry is the position of a scan that uses the event, and the
    // first two must equal that scan's address pair.
    const auto position = static_cast<std::size_t>(std::get<2>(unique[u]));
    EXPECT_EQ(std::get<0>(unique[u]), addresses[position].first);
    EXPECT_EQ(std::get<1>(unique[u]), addresses[position].second);
  }

  using Mirevo::StructWrappers::Scan::ExportDeviceMetadata;
  const std::string side = ExportDeviceMetadata::GetTrailScanEventIndicesInfoFileName(file.Path());
  ASSERT_TRUE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(*reader, file.Path()));
  std::vector<ExportDeviceMetadata::Entry> entries;
  // Sized up front to one slot per scan, matching the index table that was exported.
  std::vector<std::int32_t> read(indices.size());
  ASSERT_TRUE(ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(side, entries, read));
  // The export creates this file itself, so the test deletes it by hand. Doing so before the
  // comparisons keeps a fatal size mismatch below from leaving it behind.
  std::filesystem::remove(side);
  EXPECT_EQ(read, indices);
  ASSERT_EQ(entries.size(), unique.size());
  for (std::size_t u = 0; u < unique.size(); ++u) {
    // An Entry puts the position first and the address pair after it, whereas the tuple holds the
    // position last.
    EXPECT_EQ(entries[u], (ExportDeviceMetadata::Entry{std::get<2>(unique[u]), std::get<0>(unique[u]),
                                                       std::get<1>(unique[u])}));
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
