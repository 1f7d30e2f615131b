/*
 * Checks how the events of all scans are read from one stream and reduced to the distinct ones,
 * with a table that leads from scan to distinct event. Small loads run on the calling thread,
 * large ones pass batches to a worker, and both must give the same tables. The distinct events can
 * also come from a side file next to the raw file, which is dropped when it does not fit the
 * stream. The last test follows a growing stream, where each refresh adds to the tables already
 * built.
 */
#include "scans/events/TrailerScanEvents.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/events/ExportDeviceMetadata.h"
#include "tests/support/StoredScanEventBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Testing::ByteBuilder;
using Testing::StoredScanEventBuilder;

// A reader whose stream id names a raw file, so that the side file next to it is looked for.
class NamedReader : public Readers::MemoryArrayReader {
 public:
  NamedReader(std::vector<std::uint8_t> bytes, const std::string& rawFile) : MemoryArrayReader(std::move(bytes)) {
    // The id is 32 characters, two underscores and the raw file path; the part after the
    // underscores leads to the side file.
    SetStreamId("0123456789abcdef0123456789abcdef__" + rawFile);
  }
};

// Writes a four-byte lead word and then the events. Scan k gets precursor 400 + k % distinct, so
// distinct events appear in the order 0, 1, 2 and so on, and the expected index of scan k is k %
// distinct.
std::vector<std::uint8_t> Stream(int scans, int distinct) {
  ByteBuilder b;
  b.I32(0);
  for (int k = 0; k < scans; ++k) {
    StoredScanEventBuilder e(66);
    e.Fill(2).Byte(6, 2).Reaction(400.0 + (k % distinct), 1, 30, 1).MassRange(100, 1000);
    b.Append(e.Build());
  }
  return b.Take();
}

std::shared_ptr<DataModel::ScanEventsRunHeaderInfo> Header(int n) {
  auto header = std::make_shared<DataModel::ScanEventsRunHeaderInfo>();
  header->SetNumTrailerScanEvents(n);
  return header;
}

TEST(TrailerScanEventsTest, NoEvents) {
  TrailerScanEvents events(Header(0));
  EXPECT_EQ(events.Load(Readers::MemoryArrayReader(std::vector<std::uint8_t>(4, 0)), 0, 66), 0);
  // Looking up an index outside the table gives -1, while asking for the event itself throws.
  EXPECT_EQ(events.GetUniqueEventsIndex(0), -1);
  EXPECT_EQ(events.GetUniqueEventsIndex(-1), -1);
  EXPECT_THROW(events.GetEvent(0), Data::ArgumentOutOfRangeException);
}

TEST(TrailerScanEventsTest, ManyScansShareFewEvents) {
  TrailerScanEvents events(Header(5000));
  // The result is the offset just behind the lead word, not the end of the events.
  EXPECT_EQ(events.Load(Readers::MemoryArrayReader(Stream(5000, 3)), 0, 66), 4);
  ASSERT_EQ(events.UniqueEventsCount(), 3);
  for (int k = 0; k < 5000; ++k) ASSERT_EQ(events.GetUniqueEventsIndex(k), k % 3);
  EXPECT_EQ(std::get<2>(events.UniqueScanEventIndices()[2]), 2);
  EXPECT_EQ(events.GetUniqueEventsIndex(5000), -1);
  // Scan 4 maps to distinct event 4 % 3 = 1, which has precursor 401.
  EXPECT_DOUBLE_EQ(events.GetEvent(4)->GetMass(0), 401.0);
}

TEST(TrailerScanEventsTest, WorkerPathMatchesTheCallingThread) {
  const auto bytes = Stream(20000, 7);
  TrailerScanEvents pipeline(Header(20000));
  pipeline.Load(Readers::MemoryArrayReader(bytes), 0, 66);
  // One scan fewer keeps this load below the threshold for the worker. The stream is the same, and
  // the scan left out repeats an earlier event, so the tables of distinct events can be compared
  // whole.
  TrailerScanEvents single(Header(19999));
  single.Load(Readers::MemoryArrayReader(bytes), 0, 66);
  ASSERT_EQ(pipeline.UniqueEventsCount(), 7);
  ASSERT_EQ(single.UniqueEventsCount(), 7);
  for (int k = 0; k < 19999; ++k) ASSERT_EQ(pipeline.GetUniqueEventsIndex(k), single.GetUniqueEventsIndex(k));
  EXPECT_EQ(pipeline.UniqueScanEventIndices(), single.UniqueScanEventIndices());
}

TEST(TrailerScanEventsTest, ReadingFailureInThePipelineEndsTheLoad) {
  auto bytes = Stream(25000, 3);
  // Event 24000 claims more mass ranges than the stream holds.
  const std::size_t eventSize = (bytes.size() - 4) / 25000;
  // Skips the lead word, 24000 whole events, then the 136-byte fixed part, the reaction count and
  // one 56-byte reaction of the next event, and so lands on its range count.
  const std::size_t rangeCount = 4 + 24000 * eventSize + 136 + 4 + 56;
  // The count is little-endian, so its fourth byte is the highest: the stored 1 becomes
  // 0x7F000001. Twelve batches of 2000 scans come before this event, so the failure arises in the
  // middle of the load.
  bytes[rangeCount + 3] = 0x7F;
  TrailerScanEvents events(Header(25000));
  EXPECT_THROW(events.Load(Readers::MemoryArrayReader(bytes), 0, 66), Data::Exception);
}

// De-duplication that fails on the batch starting at scan position `failAt`.
class FailingWorker : public TrailerScanEvents {
 public:
  FailingWorker(std::shared_ptr<DataModel::ScanEventsRunHeaderInfo> header, std::int32_t failAt)
      : TrailerScanEvents(std::move(header)), failAt_(failAt) {}

 protected:
  // Other batches go on to the real work, so the failure meets tables that are partly filled. The
  // position has to be the start of a batch, a multiple of 2000, or the throw is never reached.
  void Deduplicate(std::int32_t first, const std::vector<std::shared_ptr<ScanEvent>>& events) override {
    if (first == failAt_) throw Data::InvalidOperationException("worker failed");
    TrailerScanEvents::Deduplicate(first, events);
  }

 private:
  std::int32_t failAt_;
};

TEST(TrailerScanEventsTest, WorkerFailureEndsTheLoad) {
  // 25 batches, more than the queue holds: the producer may be waiting on a full queue when
  // the worker stops, and must be released.
  const auto bytes = Stream(50000, 3);
  // Covers the first batch, the second, one in the middle and the last. With the last one the
  // reading side may already be done, so the failure must also be noticed after the final batch is
  // queued.
  for (std::int32_t failAt : {0, 2000, 24000, 48000}) {
    SCOPED_TRACE(failAt);
    FailingWorker events(Header(50000), failAt);
    try {
      events.Load(Readers::MemoryArrayReader(bytes), 0, 66);
      ADD_FAILURE() << "loaded";
    } catch (const Data::InvalidOperationException& e) {
      // An exception that leaves a thread function ends the process, so the worker's exception
      // must be carried over to the calling thread with its type and text intact.
      EXPECT_STREQ(e.what(), "worker failed");
    }
  }
  // Below the pipeline threshold the same failure comes straight from the calling thread.
  FailingWorker single(Header(19999), 4000);
  EXPECT_THROW(single.Load(Readers::MemoryArrayReader(bytes), 0, 66), Data::InvalidOperationException);
}

TEST(TrailerScanEventsTest, SideFileIsUsedWhenItMatchesAndIgnoredOtherwise) {
  const auto bytes = Stream(1000, 2);
  const Testing::TempFile raw(std::vector<std::uint8_t>{0});
  const std::string side = ExportDeviceMetadata::GetTrailScanEventIndicesInfoFileName(raw.Path());
  // All events here have the same size, so dividing what follows the lead word by the number of
  // scans gives the size of one.
  const std::int64_t size = static_cast<std::int64_t>((bytes.size() - 4) / 1000);
  std::vector<std::int32_t> indices(1000);
  for (int k = 0; k < 1000; ++k) indices[static_cast<std::size_t>(k)] = k % 2;
  // Spans count from the first event and not from the start of the stream, so the first begins at
  // 0 although its bytes start at 4.
  const std::vector<ExportDeviceMetadata::Entry> entries{{0, 0, size}, {1, size, 2 * size}};
  ASSERT_TRUE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(side, entries, indices));
  // Each entry takes 20 bytes, one four-byte and two eight-byte numbers. Both the entries and the
  // indices have a four-byte count in front.
  EXPECT_EQ(std::filesystem::file_size(side), 4u + 40u + 4u + 4000u);

  TrailerScanEvents fromSide(Header(1000));
  fromSide.Load(NamedReader(bytes, raw.Path()), 0, 66);
  EXPECT_TRUE(fromSide.LoadedFromSideFile());
  EXPECT_EQ(fromSide.UniqueEventsCount(), 2);
  EXPECT_EQ(fromSide.GetUniqueEventsIndex(999), 1);
  EXPECT_DOUBLE_EQ(fromSide.GetEvent(3)->GetMass(0), 401.0);

  // An index beyond the entries, a span outside the stream, a short index block: all ignored.
  std::vector<std::int32_t> bad = indices;
  // Two entries allow the indices 0 and 1, so 2 is the first value out of range.
  bad[10] = 2;
  const std::vector<std::vector<ExportDeviceMetadata::Entry>> badEntries{entries, {{0, 0, size}, {1, size, 1 << 30}}};
  const std::vector<std::vector<std::int32_t>> badIndices{bad, indices};
  for (std::size_t i = 0; i < badEntries.size(); ++i) {
    ASSERT_TRUE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(side, badEntries[i], badIndices[i]));
    TrailerScanEvents events(Header(1000));
    events.Load(NamedReader(bytes, raw.Path()), 0, 66);
    EXPECT_FALSE(events.LoadedFromSideFile()) << i;
    EXPECT_EQ(events.UniqueEventsCount(), 2);
    // The bad file claimed 2 for this scan. Getting 0 shows that nothing of it stayed behind when
    // the load went back to the stream.
    EXPECT_EQ(events.GetUniqueEventsIndex(10), 0);
  }
  ASSERT_TRUE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(side, entries, std::vector<std::int32_t>(999, 0)));
  TrailerScanEvents shortBlock(Header(1000));
  shortBlock.Load(NamedReader(bytes, raw.Path()), 0, 66);
  EXPECT_FALSE(shortBlock.LoadedFromSideFile());
  std::filesystem::remove(side);
}

TEST(ExportDeviceMetadataTest, RoundTripKeepsWideOffsets) {
  const Testing::TempFile raw(std::vector<std::uint8_t>{0});
  const std::string side = ExportDeviceMetadata::GetTrailScanEventIndicesInfoFileName(raw.Path());
  EXPECT_EQ(std::filesystem::path(side).filename().string(),
            std::filesystem::path(raw.Path()).stem().string() + "_tse.mb");
  // The last span starts at 2 to the power of 33, which a 32-bit offset would cut to 0.
  const std::vector<ExportDeviceMetadata::Entry> entries{{0, 0, 10}, {5, 10, 20}, {9, 1LL << 33, (1LL << 33) + 5}};
  ASSERT_TRUE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(side, entries, std::vector<std::int32_t>(10, 1)));
  // Made up of 4 + 3 * 20 + 4 + 10 * 4 bytes.
  EXPECT_EQ(std::filesystem::file_size(side), 108u);
  std::vector<ExportDeviceMetadata::Entry> read;
  std::vector<std::int32_t> indices(10);
  ASSERT_TRUE(ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(side, read, indices));
  EXPECT_EQ(read, entries);
  // With no entries there is nothing to export, and the call reports false instead of throwing.
  EXPECT_FALSE(ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(side, {}, indices));
  std::filesystem::remove(side);
  EXPECT_FALSE(ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(side, read, indices));
}

// A file in acquisition: each refresh reads only the events announced since the last one,
// de-duplicated against all earlier ones (through the worker when many arrive at once), and
// gives the same tables as one load of the whole stream; a stream shorter than announced
// leaves the tables as they were.
TEST(TrailerScanEventsTest, RefreshesAppendTheEventsAnnouncedSince) {
  // The first five scans cycle through three precursors and the later ones through four. Precursor
  // 403 first appears at scan 7, so the first refresh finds three distinct events and the second
  // must add exactly one. That second refresh brings 25005 events, enough for the worker.
  constexpr int kFirst = 5;
  constexpr int kAll = 25010;
  ByteBuilder b;
  b.I32(0);
  for (int k = 0; k < kAll; ++k) {
    StoredScanEventBuilder e(66);
    e.Fill(2).Byte(6, 2).Reaction(400.0 + (k < kFirst ? k % 3 : k % 4), 1, 30, 1).MassRange(100, 1000);
    b.Append(e.Build());
  }
  const std::vector<std::uint8_t> bytes = b.Take();
  const Testing::TempFile stream(bytes, ".tmp");
  auto header = Header(0);
  header->SetTrailerScanEventsFilename(stream.Path());
  TrailerScanEvents events(header, 66, Platform::Guid::NewGuid());
  EXPECT_EQ(events.DataFileMapName(), stream.Path());
  EXPECT_TRUE(events.HeaderFileMapName().empty());

  // A refresh with nothing announced succeeds and leaves the tables empty.
  EXPECT_TRUE(events.RefreshViewOfFile());
  EXPECT_EQ(events.ScanIndexCount(), 0);
  header->SetNumTrailerScanEvents(kFirst);
  ASSERT_TRUE(events.RefreshViewOfFile());
  ASSERT_EQ(events.ScanIndexCount(), kFirst);
  EXPECT_EQ(events.UniqueEventsCount(), 3);
  const auto firstEvent = events.GetEvent(0);

  header->SetNumTrailerScanEvents(kAll);
  ASSERT_TRUE(events.RefreshViewOfFile());
  TrailerScanEvents whole(Header(kAll));
  whole.Load(Readers::MemoryArrayReader(bytes), 0, 66);
  ASSERT_EQ(events.UniqueEventsCount(), 4);
  EXPECT_EQ(events.IndexToUniqueScanEvents(), whole.IndexToUniqueScanEvents());
  EXPECT_EQ(events.UniqueScanEventIndices(), whole.UniqueScanEventIndices());
  EXPECT_EQ(events.EventAddressTable(), whole.EventAddressTable());
  // Compares pointers: a refresh must keep the existing event objects, since callers may still
  // hold them.
  EXPECT_EQ(events.GetEvent(0), firstEvent);

  // One event more announced than the stream holds.
  header->SetNumTrailerScanEvents(kAll + 1);
  EXPECT_FALSE(events.RefreshViewOfFile());
  EXPECT_EQ(events.ScanIndexCount(), kAll);
  EXPECT_EQ(events.UniqueEventsCount(), 4);
  EXPECT_EQ(events.IndexToUniqueScanEvents(), whole.IndexToUniqueScanEvents());
  // The address table must not keep entries from the failed refresh, or it would no longer line up
  // with the scan table.
  EXPECT_EQ(events.EventAddressTable().size(), static_cast<std::size_t>(kAll));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
