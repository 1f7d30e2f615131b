/*
 * Feeds the packet decoders whole, cut and bit-flipped packets and checks that damage ends in the
 * library's own exceptions, and that the lazy parts of an advanced packet are made once when two
 * threads ask together. Families builds small valid packets by type and revision; Decode reads one
 * at an offset in a stream, DecodeSingle reads it as the bytes of one scan. The truncation and
 * flip tests change those bytes and run the same helpers. The concurrency test goes through
 * StreamReader and compares two threads with a packet read by one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "container/support/Utilities.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/ProfileIndexPackets.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/PacketBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::Scan::ScanIndex;
using ReaderPtr = std::shared_ptr<const Corvane::Mirevo::Facade::Interfaces::IMemoryReader>;

ScanIndex Entry(std::int32_t count) {
  Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.NumberPackets = count;
  s.LowMass = 50;
  s.HighMass = 2000;
  return ScanIndex(s);
}

// One packet of a family: its type, its bytes (the packet at offset `Offset`) and the entry's
// count of points or index records.
struct Family {
  const char* Name;
  std::int32_t Type;
  std::int32_t Revision;
  std::vector<std::uint8_t> Bytes;
  // Zero for flat types, whose records start the stream; for profile-index types the size of the
  // data area, because the index records come after it. HasIndexRecords relies on this difference.
  std::int64_t Offset;
  // For profile-index types this includes the closing record: three records describe two segments.
  std::int32_t Count;
};

std::vector<std::uint8_t> Flat(std::size_t recordSize, std::size_t records) {
  ByteBuilder b;
  // A fixed pattern, the same on every run: i = 14 gives 0x11 * 1 + 2 = 0x13. The cast keeps the
  // low 8 bits.
  for (std::size_t i = 0; i < records * recordSize; ++i) b.U8(static_cast<std::uint8_t>(0x11 * (i % 13) + i / 7));
  return b.Take();
}

// The data area first, then the index records, which the entry's offset points at.
Family ProfileIndex(const char* name, std::int32_t type, std::int32_t revision, const ByteBuilder& data,
                    std::vector<ProfileIndexRecordSpec> records) {
  ByteBuilder b;
  b.Append(data);
  AppendProfileIndexRecords(b, records, revision);
  return {name, type, revision, b.Take(), static_cast<std::int64_t>(data.Size()),
          static_cast<std::int32_t>(records.size())};
}

std::vector<Family> Families() {
  std::vector<Family> out;
  // The order matters: a test below takes element 4 and expects type 0 at revision 63. No packet
  // may have spare bytes at its end, since the truncation test expects the loss of a single byte
  // to make decoding fail.
  out.push_back({"type 1", 1, 66, Flat(8, 4), 0, 4});
  out.push_back({"type 15", 15, 66, Flat(8, 4), 0, 4});
  out.push_back({"type 2", 2, 66, Flat(16, 3), 0, 3});
  // Here the count, 3, is not the number of 10-byte records, 2; still all 20 bytes are needed, as
  // the truncation test requires.
  out.push_back({"type 5", 5, 66, Flat(10, 2), 0, 3});
  ByteBuilder words;
  // Seven words make 28 bytes: the first segment covers bytes 0 to 15, the second 16 to 27, and
  // the last record's position, 28, marks the end.
  words.U32(5).U32(0x80000064).U32(0).U32(0x80000010).U32(0xB0000002).U32(1).U32(0x80000003);
  for (const std::int32_t revision : {63, 66}) {
    for (const std::int32_t type : {0, 14}) {
      out.push_back(ProfileIndex(type == 0 ? "type 0" : "type 14", type, revision, words,
                                 {{100, 110, 0.5, 0}, {110, 120, 0.25, 16}, {0, 0, 0, 28}}));
    }
  }
  ByteBuilder floats;
  // Two floats, 8 bytes, for each segment, with the closing record at 16.
  floats.F32(1).F32(2).F32(3).F32(4);
  out.push_back(ProfileIndex("type 16", 16, 66, floats, {{50, 60, 1, 0}, {60, 70, 1, 8}, {0, 0, 0, 16}}));
  ByteBuilder pairs;
  // 150 and 180 fall in the range of the first record, 320 in that of the second. The intensity is
  // a tenth of the mass.
  for (const float m : {150.0f, 180.0f, 320.0f}) pairs.F32(m).F32(m / 10);
  out.push_back(ProfileIndex("type 17", 17, 66, pairs, {{100, 200, 0, 0}, {300, 400, 0, 0}, {0, 0, 0, 0}}));
  ByteBuilder flagged = pairs;
  // One flag byte for each of the three pairs, placed after all of them.
  flagged.U8(0x49).U8(0x30).U8(2);
  out.push_back(ProfileIndex("type 24", 24, 66, flagged, {{100, 200, 0, 0}, {300, 400, 0, 0}, {-1, 0, 0, 0}}));
  return out;
}

MsPacketOptions Options() {
  MsPacketOptions o;
  o.MassCalibrators = [] { return std::vector<double>{0.0, 1.0}; };
  return o;
}

// Decodes the packet as a file's scan and, for the profile-index types, as one scan's bytes
// alone; only the library's own errors may escape.
void Decode(const Family& f, const std::vector<std::uint8_t>& bytes) {
  const ReaderPtr reader = std::make_shared<MemoryArrayReader>(bytes);
  const ScanIndex entry = Entry(f.Count);
  // Damage may be found while the packet is created or when its segments are first asked for, so
  // both steps sit in one function that the tests can wrap.
  const auto packet = PacketDecoders::CreateMsPacket(f.Type, reader, f.Offset, entry, f.Revision, Options());
  // Leaves this function only, not the calling test.
  ASSERT_NE(packet, nullptr);
  for (const SegmentData& s : packet->SegmentPeaks()) (void)s.DataPeaks().size();
}

void DecodeSingle(const Family& f, const std::vector<std::uint8_t>& bytes) {
  const ReaderPtr reader = std::make_shared<MemoryArrayReader>(bytes);
  // No offset is passed: the bytes are one scan's packet alone, and the decoder has to locate the
  // index records by itself.
  const auto packet = PacketDecoders::CreateSingleScanPacket(f.Type, reader, Entry(f.Count), f.Revision, Options());
  for (const SegmentData& s : packet->SegmentPeaks()) (void)s.DataPeaks().size();
}

bool HasIndexRecords(const Family& f) { return f.Offset != 0; }

TEST(PacketDamageTest, EveryFamilyDecodesWhole) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(std::string(f.Name) + " at revision " + std::to_string(f.Revision));
    EXPECT_NO_THROW(Decode(f, f.Bytes));
    if (HasIndexRecords(f)) {
      EXPECT_NO_THROW(DecodeSingle(f, f.Bytes));
    }
  }
}

TEST(PacketDamageTest, EveryTruncationOfAFlatOrProfileIndexPacketFails) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(std::string(f.Name) + " at revision " + std::to_string(f.Revision));
    // Stops one short of the full size, as the whole packet is valid. A cut takes its first bytes
    // from the end, which is the index records for the profile-index types and the last record for
    // the flat ones.
    for (std::size_t n = 0; n < f.Bytes.size(); ++n) {
      const std::vector<std::uint8_t> cut(f.Bytes.begin(), f.Bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_LIBRARY_THROW(Decode(f, cut)) << n;
    }
  }
}

TEST(PacketDamageTest, ByteFlipsInFlatAndProfileIndexPacketsNeverCrash) {
  // The fixed seed, and plain remainders instead of library distributions, repeat the same flips
  // on each run.
  std::mt19937 random(29);
  for (const Family& f : Families()) {
    SCOPED_TRACE(std::string(f.Name) + " at revision " + std::to_string(f.Revision));
    for (int round = 0; round < 400; ++round) {
      std::vector<std::uint8_t> flipped = f.Bytes;
      // Three single-bit flips may hit the same bit twice and cancel out, so a successful decode
      // is as acceptable as a library exception. An exception of another type leaves the loop and
      // fails the test.
      for (int k = 0; k < 3; ++k) flipped[random() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      try {
        Decode(f, flipped);
      } catch (const Corvane::Data::Exception&) {
      }
      // The two decoders have separate try blocks so that a failure in the first does not skip the
      // second.
      if (!HasIndexRecords(f)) continue;
      try {
        DecodeSingle(f, flipped);
      } catch (const Corvane::Data::Exception&) {
      }
    }
  }
}

TEST(PacketDamageTest, ADamagedProfileIndexPacketBetweenGoodOnesFailsAlone) {
  const Family f = Families()[4];  // type 0 at revision 63
  // Guards the index above against a changed order in Families.
  ASSERT_EQ(f.Type, 0);
  std::vector<std::uint8_t> bad = f.Bytes;
  // The second record's position now lies far beyond the data.
  bad[static_cast<std::size_t>(f.Offset) + 20] = 0xF0;
  bad[static_cast<std::size_t>(f.Offset) + 23] = 0xF0;
  ByteBuilder stream;
  stream.Bytes(f.Bytes).Bytes(bad).Bytes(f.Bytes);
  const ReaderPtr reader = std::make_shared<MemoryArrayReader>(stream.Take());
  const std::int64_t size = static_cast<std::int64_t>(f.Bytes.size());
  auto decodeAt = [&](std::int64_t start) {
    // The offset passed on has to point at the index records, so the size of the data area is
    // added to the packet's start.
    return PacketDecoders::CreateMsPacket(0, reader, start + f.Offset, Entry(f.Count), 63, Options());
  };
  // Each packet's first record names its data start relative to its own bytes, so only the
  // first packet reads its own data; the later ones still find their records and fail or read
  // by their own positions alone.
  const auto first = decodeAt(0);
  ASSERT_EQ(first->SegmentPeaks().size(), 2u);
  EXPECT_EQ(first->SegmentPeaks()[0].DataPeaks().size(), 2u);
  // The damage stays with the middle packet: the same reader still serves the third one
  // afterwards.
  EXPECT_LIBRARY_THROW(decodeAt(size));
  EXPECT_EQ(decodeAt(2 * size)->SegmentPeaks().size(), 2u);
}

TEST(PacketDamageTest, PositionsBeyondAnyStreamAreRefused) {
  // A data start far below the records: their distance does not fit 64 bits.
  const Family pairs = ProfileIndex("type 17", 17, 66, ByteBuilder().F32(150).F32(15),
                                    {{100, 200, 0, INT64_MIN}, {0, 0, 0, 0}});
  // The records start at 8, and 8 - INT64_MIN is 2^63 + 8, more than the largest 64-bit value,
  // 2^63 - 1.
  EXPECT_LIBRARY_THROW(Decode(pairs, pairs.Bytes));
  // The size of a packet whose last record lies at the end of any stream.
  const Family words = ProfileIndex("type 0", 0, 66, ByteBuilder().U32(0x80000001),
                                    {{100, 200, 1, 0}, {0, 0, 0, INT64_MAX}});
  const MemoryArrayReader reader(words.Bytes);
  std::int64_t start = 0;
  // Adding a record's size to a position of INT64_MAX would overflow, so Size has to throw instead
  // of returning a wrapped number.
  EXPECT_LIBRARY_THROW(ProfSpPkt::Size(reader, words.Offset, Entry(2), 66, start));
}

TEST(PacketDamageTest, FixedRecordSizesAgreeWithTheStructureTable) {
  using Corvane::Mirevo::StructType;
  using Corvane::Mirevo::Utilities;
  // The decoders' constants and the table are two sources for the same sizes; if one changed
  // alone, the decoders would step through records by the wrong length.
  EXPECT_EQ(LowResSpDataPkt::LowResDataStructSize, Utilities::StructSize(StructType::LowResSpTypeStructType));
  EXPECT_EQ(LowResSpDataPkt2::LowResDataStructSize, Utilities::StructSize(StructType::LowResSpTypeStructType));
  EXPECT_EQ(HrSpDataPkt::HighResDataStructSize, Utilities::StructSize(StructType::HighResSpTypeStructType));
  EXPECT_EQ(StandardAccuracyPacket::SizeOfStandardAccuracyStruct,
            Utilities::StructSize(StructType::StandardAccuracyStructType));
  EXPECT_EQ(AdvancedPacketBase::PacketHeaderStructSize, Utilities::StructSize(StructType::PacketHeaderStructType));
  EXPECT_EQ(AdvancedPacketBase::NoiseInfoStructSize, Utilities::StructSize(StructType::NoiseInfoPacketStructType));
  EXPECT_EQ(AdvancedPacketBase::ProfileSegmentStructSize, Utilities::StructSize(StructType::ProfileSegmentStructType));
}

// ---- Concurrency ----------------------------------------------------------------------------

// A reader of a stream that is not an in-memory array, so that the advanced packet reads its
// profile and debug blocks lazily, on first use.
class StreamReader : public Corvane::Mirevo::Facade::Interfaces::IMemoryReader {
 public:
  explicit StreamReader(std::vector<std::uint8_t> bytes) : inner_(std::move(bytes)) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return 0; }
  std::int64_t Length() const override { return inner_.Length(); }
  std::string StreamId() const override { return "packets"; }
  // Tells callers to copy through CopyBytes, which matches the null that CreateSubView returns.
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t p) const override { return inner_.BytesAvailable(p); }
  void CopyBytes(std::int64_t p, std::span<std::byte> d) const override { inner_.CopyBytes(p, d); }
  std::shared_ptr<Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t,
                                                                                       std::int64_t) const override {
    return nullptr;
  }

 private:
  // Owns the bytes, so a packet can still read them late, after the vector they came from is gone.
  MemoryArrayReader inner_;
};

std::vector<std::uint8_t> ProfileWithDebug() {
  AdvancedPacketSpec s;
  s.Ranges = {{0, 1000}, {0, 1000}};
  // The second segment has no centroids, which is why a single label peak is expected later.
  s.Centroids = {{{100.05, 4}}, {}};
  s.DefaultFeatureWord = 0x20000;
  s.NoiseTriples = {100, 10, 1, 200, 30, 3};
  // These eight 32-bit words are the 32 debug bytes checked at the end; 7 and 8 return as the
  // transient's data.
  s.DebugWords = {0, 0x100, 2, 7, 8, 0x80000, 1, 0x04030201};
  s.Profile = {{1e4, -1.0, 40, {{3, {1, 2, 3}}, {20, {4, 5}}}}, {1e4, -2.0, 10, {{1, {6}}}}};
  return BuildAdvancedPacket(s);
}

TEST(PacketConcurrencyTest, LazyBlocksOfAnAdvancedPacketAreMadeOnceForTwoThreads) {
  const std::vector<std::uint8_t> bytes = ProfileWithDebug();
  const auto calibrators = [] { return std::vector<double>{0, 0, 1e6, 0}; };
  // What one thread alone sees.
  const FtProfilePacket alone(std::make_shared<StreamReader>(bytes), 0, calibrators, 66);
  // A copy, made before the other threads start, to compare their results against.
  const std::vector<SegmentData> want = alone.SegmentPeaks();
  ASSERT_EQ(want.size(), 2u);
  ASSERT_FALSE(want[0].DataPeaks().empty());

  for (int round = 0; round < 20; ++round) {
    // A new packet each round, because lazy parts are made on first request and a used packet
    // would have nothing left to race for.
    const FtProfilePacket packet(std::make_shared<StreamReader>(bytes), 0, calibrators, 66);
    struct Seen {
      // The raw pointers are kept for their addresses: equal ones prove that both threads got the
      // same object. Debug is a copy and is compared by content. The pointers lead into the packet
      // and must not outlive the round.
      const std::vector<SegmentData>* Segments = nullptr;
      const std::vector<LabelPeak>* Labels = nullptr;
      std::shared_ptr<Corvane::Data::Interfaces::IExtendedScanData> Extended;
      const PacketBytes* Profile = nullptr;
      std::vector<std::uint8_t> Debug;
    };
    Seen seen[2];
    std::latch start(2);
    auto ask = [&](Seen& out) {
      // Neither thread goes on until both have arrived, so that their first requests fall close
      // together.
      start.arrive_and_wait();
      out.Segments = &packet.SegmentPeaks();
      out.Labels = &packet.LabelPeaks();
      out.Extended = packet.ExtendedData();
      out.Profile = &packet.ProfileData();
      out.Debug = packet.DebugData();
    };
    // std::thread copies its arguments, so std::ref is needed to let `ask` write into `seen`. Each
    // thread has its own element, which the main thread reads after the joins, so no lock is
    // needed for it.
    std::thread a(ask, std::ref(seen[0]));
    std::thread b(ask, std::ref(seen[1]));
    a.join();
    b.join();
    // Both threads receive the one object each lazy value made, holding what one thread sees.
    EXPECT_EQ(seen[0].Segments, seen[1].Segments);
    EXPECT_EQ(seen[0].Labels, seen[1].Labels);
    EXPECT_EQ(seen[0].Extended, seen[1].Extended);
    EXPECT_EQ(seen[0].Profile, seen[1].Profile);
    EXPECT_EQ(seen[0].Debug, seen[1].Debug);
    // Sizes are asserted before indexing. Checking seen[0] is enough, as both threads hold the
    // same pointers, and exact equality is fair because the same bytes were decoded with the same
    // calibrators.
    ASSERT_EQ(seen[0].Segments->size(), want.size());
    for (std::size_t s = 0; s < want.size(); ++s) {
      const auto& got = (*seen[0].Segments)[s].DataPeaks();
      ASSERT_EQ(got.size(), want[s].DataPeaks().size()) << s;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Position(), want[s].DataPeaks()[i].Position());
        EXPECT_EQ(got[i].Intensity(), want[s].DataPeaks()[i].Intensity());
      }
    }
    ASSERT_EQ(seen[0].Labels->size(), 1u);
    // At mass 100.05 the noise is 10 + (30 - 10) * 0.05 / 100 = 10.01.
    EXPECT_NEAR((*seen[0].Labels)[0].Noise, 10.01, 1e-4);  // between the records at 100 and 200
    ASSERT_EQ(seen[0].Extended->Transients().size(), 1u);
    EXPECT_EQ(*seen[0].Extended->Transients()[0]->Data(), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(seen[0].Extended->DataSegments().size(), 1u);
    EXPECT_EQ(seen[0].Debug.size(), 32u);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
