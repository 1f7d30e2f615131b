/*
 * Checks how tables of scan index records are decoded from a byte stream. Records with known
 * values are written in the layout of a given revision, the table is loaded over them, and entries
 * are read back by position. Load has to come before any lookup, since it takes the revision that
 * fixes the record size and checks that the stream can hold the count. The tests also cover
 * sub-range readers, the release of a view obtained from a manager, and the separate layouts of
 * the UV table.
 */
#include "scans/index/ScanIndices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/index/UvScanIndices.h"
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::ArgumentOutOfRangeException;
using Corvane::Data::Exception;
using Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor;
using Corvane::Mirevo::Readers::IViewCollectionManager;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::Scan::ScanIndex;
using Corvane::Mirevo::StructWrappers::Scan::ScanIndices;
using Corvane::Mirevo::StructWrappers::Scan::UvScanIndices;

// Most fields depend on i, so an entry read at the wrong stride or position shows wrong values.
// For i = 2 the size is 102, the scan number 3 and the data offset 0x3000. The offsets stay small
// enough for the 32-bit field of the oldest layout.
MsIndexRecord Record(std::int32_t i) {
  MsIndexRecord r;
  r.DataSize = 100 + i;
  r.TrailerOffset = i;
  r.ScanTypeIndex = (1 << 16) | i;
  r.ScanNumber = i + 1;
  r.PacketType = 0x00000014;
  r.NumberPackets = 2;
  r.StartTime = 0.5 * i;
  r.TIC = 1000.0 + i;
  r.BasePeakIntensity = 50.0 + i;
  r.BasePeakMass = 400.0 + i;
  r.LowMass = 100.0;
  r.HighMass = 2000.0;
  r.DataOffset = 0x1000 * (i + 1);
  r.CycleNumber = 7 + i;
  return r;
}

// A reader over the table behind `leading` bytes of other data.
MemoryArrayReader Table(std::int32_t count, std::int32_t revision, std::size_t leading = 16) {
  ByteBuilder b;
  // The leading bytes make the table start away from zero, so a Load that ignored its offset
  // argument would decode zeros.
  b.Zeros(leading);
  for (std::int32_t i = 0; i < count; ++i) AppendMsIndexRecord(b, Record(i), revision);
  return MemoryArrayReader(b.Take());
}

// Every revision's layout decodes into the current one at its own stride; the older layouts
// have no size or cycle, and the oldest keeps the packet position in its first word.
TEST(ScanIndicesTest, DecodesEveryRevisionAtItsStride) {
  struct Case {
    std::int32_t revision;
    std::int32_t stride;
    bool hasSizeAndCycle;
  };
  for (const Case c : {Case{66, 88, true}, Case{65, 88, true}, Case{64, 80, false}, Case{63, 72, false}}) {
    SCOPED_TRACE(c.revision);
    const MemoryArrayReader reader = Table(5, c.revision);
    // No view manager is needed here, because this reader can supply sub-views itself.
    ScanIndices table(nullptr, 5);
    // Load returns the size of the table, not the position after it: the table starts at 16, yet
    // five records of 88 bytes give 440.
    EXPECT_EQ(table.Load(reader, 16, c.revision), 5 * c.stride);
    EXPECT_EQ(table.SizeOfScanIndexStruct(), c.stride);
    for (std::int32_t i = 0; i < 5; ++i) {
      const auto entry = table.Item(i);
      const MsIndexRecord want = Record(i);
      EXPECT_EQ(entry->ScanByteLength(), c.hasSizeAndCycle ? want.DataSize : 0);
      EXPECT_EQ(entry->CycleNumber(), c.hasSizeAndCycle ? want.CycleNumber : 0);
      EXPECT_EQ(entry->DataOffset(), want.DataOffset);
      EXPECT_EQ(entry->ScanNumber(), want.ScanNumber);
      EXPECT_EQ(entry->TrailerOffset(), want.TrailerOffset);
      EXPECT_EQ(entry->PacketCount(), 2);
      EXPECT_DOUBLE_EQ(entry->RetentionTime(), want.StartTime);
      EXPECT_DOUBLE_EQ(entry->TIC(), want.TIC);
      EXPECT_DOUBLE_EQ(entry->BasePeakMass(), want.BasePeakMass);
      EXPECT_DOUBLE_EQ(entry->HighMass(), 2000.0);
      // The retention time can also be fetched without building an entry, and both ways must
      // agree.
      EXPECT_DOUBLE_EQ(table.GetRetentionTime(i), want.StartTime);
    }
  }
}

TEST(ScanIndicesTest, OldestLayoutWidensThePositionWithoutSign) {
  // Both values have the top bit set. Widened with sign, 0x80000000 would become -2147483648
  // instead of 2147483648, and 0xFFFFFFFF would become -1.
  for (const std::uint32_t stored : {0x80000000u, 0xFFFFFFFFu}) {
    MsIndexRecord r = Record(0);
    r.DataOffset = stored;
    ByteBuilder b;
    AppendMsIndexRecord(b, r, 63);
    const MemoryArrayReader reader(b.Take());
    ScanIndices table(nullptr, 1);
    table.Load(reader, 0, 63);
    EXPECT_EQ(table.Item(0)->DataOffset(), static_cast<std::int64_t>(stored));
  }
}

TEST(ScanIndicesTest, DerivesSegmentEventAndPacketWords) {
  struct Case {
    std::int32_t sti;
    std::uint32_t packetType;
    std::int32_t segment, event, high, low;
    bool specified, centroid;
  };
  // The scan type index holds the segment in its upper half and the event in its lower half:
  // 0x00020005 is segment 2, event 5. The value -1 means unspecified and gives 0 for both, while
  // 0xFFFF0005 counts as specified, with a signed segment of -1. The packet type splits the same
  // way. Low word 0x12 is centroid with either high word tried here, but 0x15 only when the high
  // word is 1.
  const Case cases[] = {
      {-1, 0x00000012, 0, 0, 0, 0x12, false, true},
      {0x00020005, 0x00010012, 2, 5, 1, 0x12, true, true},
      {0x00000003, 0x00000015, 0, 3, 0, 0x15, true, false},
      {0x00000003, 0x00010015, 0, 3, 1, 0x15, true, true},
      {static_cast<std::int32_t>(0xFFFF0005u), 0x00020014, -1, 5, 2, 0x14, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sti);
    MsIndexRecord r = Record(0);
    r.ScanTypeIndex = c.sti;
    r.PacketType = c.packetType;
    ByteBuilder b;
    AppendMsIndexRecord(b, r, 66);
    const MemoryArrayReader reader(b.Take());
    ScanIndices table(nullptr, 1);
    table.Load(reader, 0, 66);
    const auto e = table.Item(0);
    EXPECT_EQ(e->ScanSegment(), c.segment);
    EXPECT_EQ(e->SegmentNumber(), c.segment);
    EXPECT_EQ(e->ScanTypeIndex(), c.event);
    // The raw index and the event number return the whole packed value, unlike ScanTypeIndex,
    // which returns just the lower half.
    EXPECT_EQ(e->ScanTypeRawIndex(), c.sti);
    EXPECT_EQ(e->ScanEventNumber(), c.sti);
    EXPECT_EQ(e->IsScanTypeIndexSpecified(), c.specified);
    EXPECT_EQ(e->HighPacketTypeWord(), c.high);
    EXPECT_EQ(e->PacketType() & 0xFFFF, c.low);
    EXPECT_EQ(e->IsCentroidScan(), c.centroid);
  }
}

// A count whose records the stream cannot hold is refused at load, before any read, and a
// record past the table fails with the reader's range error.
TEST(ScanIndicesTest, RefusesCountsBeyondTheStreamAndPositionsBeyondTheTable) {
  const MemoryArrayReader reader = Table(3, 66);
  // The stream has 16 + 3 * 88 = 280 bytes, so a fourth record does not fit. 24403223 is the
  // largest count whose size at 88 bytes each, 2147483624, still fits a signed 32-bit int; the
  // next value overflows one, and -1 is no count at all.
  for (const std::int32_t count : {4, 24403223, 0x7FFFFFFF, -1}) {
    SCOPED_TRACE(count);
    ScanIndices table(nullptr, count);
    EXPECT_THROW(table.Load(reader, 16, 66), ArgumentOutOfRangeException);
  }
  ScanIndices table(nullptr, 3);
  table.Load(reader, 16, 66);
  // Position 3 is the first one past the table.
  EXPECT_THROW(table.Item(3), ArgumentOutOfRangeException);
  EXPECT_THROW(table.Item(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(table.GetRetentionTime(3), ArgumentOutOfRangeException);
  // In 32-bit arithmetic 0x7FFFFFFF * 88 would wrap to -88, so the position has to be computed or
  // checked in a wider type.
  EXPECT_THROW(table.Item(0x7FFFFFFF), ArgumentOutOfRangeException);
}

TEST(ScanIndicesTest, SubRangeReaderAnswersTablePositions) {
  const MemoryArrayReader reader = Table(8, 66);
  ScanIndices table(nullptr, 8);
  table.Load(reader, 16, 66);
  // Both ends are included, so 3 to 5 covers three records, or 264 bytes. The initial offset is
  // also 264, counted from the start of the table without the 16 leading bytes.
  const auto sub = table.CreateSubRangeReader(3, 5);
  EXPECT_EQ(sub->Length(), 3 * 88);
  EXPECT_EQ(sub->InitialOffset(), 3 * 88);
  // Offsets passed to the sub-range reader are still those of the whole table: byte 264 is record
  // 3, whose scan number is 4.
  const ScanIndex third(*sub, 88, 3 * 88, &Corvane::Mirevo::FileIoStructs::ScanIndex::ReadScanIndexStruct);
  EXPECT_EQ(third.ScanNumber(), 4);
  // One record before the range and the first byte after it both fail, even though the full table
  // has data at these places.
  EXPECT_THROW(sub->ReadInt(2 * 88), ArgumentOutOfRangeException);
  EXPECT_THROW(sub->ReadInt(6 * 88), ArgumentOutOfRangeException);
}

// The view manager of a stream whose reader offers no sub-views: it hands out views of an
// in-memory copy and counts the closes.
class CountingManager : public IViewCollectionManager {
 public:
  // Keeps a reference, so the backing reader must outlive the manager and be declared before it.
  explicit CountingManager(const MemoryArrayReader& backing) : backing_(backing) {}
  void Close(const std::string& streamId, bool force) override {
    closes.push_back(streamId);
    // Stays true once any close was forced, so a single check at the end covers all of them.
    forced = forced || force;
  }
  std::shared_ptr<IReadWriteAccessor> GetRandomAccessViewer(const Platform::Guid&, const std::string&, bool,
                                                            Corvane::Mirevo::Readers::DataFileAccessMode,
                                                            Corvane::Mirevo::Readers::PersistenceMode) override {
    // The overload without a range hands out nothing, so a table must ask for its exact part of
    // the stream.
    return nullptr;
  }
  bool IsOpen(const std::string&) override { return true; }
  std::string GetErrors(const std::string&) override { return {}; }
  std::shared_ptr<IReadWriteAccessor> GetRandomAccessViewer(const Platform::Guid&, const std::string& name,
                                                            std::int64_t offset, std::int64_t size, bool,
                                                            Corvane::Mirevo::Readers::DataFileAccessMode,
                                                            Corvane::Mirevo::Readers::PersistenceMode) override {
    // Remembers the stream name, so the test can tell that the table went through the manager and
    // passed on the reader's stream id.
    requested = name;
    return backing_.CreateSubView(offset, size);
  }
  std::map<std::string, std::string>& ExtensionAttributes() override { return attributes_; }

  std::vector<std::string> closes;
  std::string requested;
  bool forced = false;

 private:
  const MemoryArrayReader& backing_;
  std::map<std::string, std::string> attributes_;
};

// A reader of a stream of its own that offers no sub-views, so that the table is mapped through
// the view manager.
class NoSubViewReader : public IMemoryReader {
 public:
  explicit NoSubViewReader(const MemoryArrayReader& inner) : inner_(inner) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return 0; }
  std::int64_t Length() const override { return inner_.Length(); }
  std::string StreamId() const override { return "index"; }
  bool SupportsSubViews() const override { return false; }
  // Length, available bytes and copying go to the inner reader, so the stream keeps its real size
  // although it refuses to give views.
  std::int64_t BytesAvailable(std::int64_t p) const override { return inner_.BytesAvailable(p); }
  void CopyBytes(std::int64_t p, std::span<std::byte> d) const override { inner_.CopyBytes(p, d); }
  std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override { return nullptr; }

 private:
  const MemoryArrayReader& inner_;
};

TEST(ScanIndicesTest, MapsThroughTheManagerAndReleasesOnce) {
  const MemoryArrayReader backing = Table(4, 66);
  const NoSubViewReader reader(backing);
  auto manager = std::make_shared<CountingManager>(backing);
  {
    ScanIndices table(manager, 4);
    table.Load(reader, 16, 66);
    EXPECT_EQ(manager->requested, "index");
    EXPECT_EQ(table.Item(2)->ScanNumber(), 3);
    // Two explicit calls and then the end of the scope give the table three chances to release its
    // view; the manager must see a single close. The manager is shared with the test, so its
    // counts can be read after the table is gone.
    table.Dispose();
    table.Dispose();
  }
  EXPECT_EQ(manager->closes.size(), 1u);
  EXPECT_FALSE(manager->forced);
}

TEST(UvScanIndicesTest, DecodesBothLayouts) {
  for (const std::int32_t revision : {66, 64, 63}) {
    SCOPED_TRACE(revision);
    ByteBuilder b;
    for (std::int32_t i = 0; i < 3; ++i) {
      UvIndexRecord r;
      r.ScanNumber = i + 1;
      r.NumberOfChannels = 2;
      // Any nonzero number stands for uniform time, hence 7 rather than 1.
      r.UniformTime = i == 1 ? 7 : 0;
      r.Frequency = 2.0;
      r.StartTime = i * 0.25;
      r.ShortWavelength = 190.0;
      r.LongWavelength = 800.0;
      r.TIC = 9.5;
      // The last offset fills 32 bits with the top bit set. It must come back as 4294967280 from
      // both layouts and not as -16.
      r.DataOffset = i == 2 ? 0xFFFFFFF0u : 64 * i;
      AppendUvIndexRecord(b, r, revision);
    }
    const MemoryArrayReader reader(b.Take());
    UvScanIndices table(nullptr, 3);
    // Revisions from 64 on use 72 bytes for a record and older ones 64, so three records take 216
    // or 192 bytes.
    EXPECT_EQ(table.Load(reader, 0, revision), 3 * (revision >= 64 ? 72 : 64));
    EXPECT_EQ(table.Item(1)->ScanNumber(), 2);
    EXPECT_TRUE(table.Item(1)->IsUniformTime());
    EXPECT_FALSE(table.Item(0)->IsUniformTime());
    EXPECT_EQ(table.Item(1)->DataOffset(), 64);
    EXPECT_EQ(table.Item(2)->DataOffset(), 0xFFFFFFF0LL);
    EXPECT_DOUBLE_EQ(table.Item(2)->RetentionTime(), 0.5);
    EXPECT_DOUBLE_EQ(table.Item(2)->LongWavelength(), 800.0);
    EXPECT_EQ(table.CreateSubRangeReader(1, 2)->InitialOffset(), revision >= 64 ? 72 : 64);
    EXPECT_THROW(table.Item(3), ArgumentOutOfRangeException);
    // This count is chosen for its product: 0x40000000 times 72 or 64 is a multiple of 2^32, so a
    // size computed in 32 bits would be 0 and would seem to fit the stream.
    UvScanIndices huge(nullptr, 0x40000000);
    EXPECT_THROW(huge.Load(reader, 0, revision), ArgumentOutOfRangeException);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
