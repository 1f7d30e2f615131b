/*
 * Feeds hand-built byte buffers to the packet decoders and checks the mass, intensity and option
 * flags that come out, as well as which type codes are refused and with what text. Entry supplies
 * the scan index record that tells a decoder how many records to read, and a MemoryArrayReader
 * stands in for the file. The flat-packet tests write their records directly, while the
 * profile-index tests go through ProfileIndexPacket, which puts the index records behind the data
 * they describe. The size test then cuts a packet out of its buffer and decodes it again, so that
 * the reported size and start are checked against real decoding.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/LabelPeaks.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/PacketHelper.h"
#include "scans/packets/ProfileIndexPackets.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Data::PeakOptions;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::Scan::ScanIndex;

// The count becomes NumberPackets, which the decoders take as the number of peaks or index records
// to read, so it has to match the bytes a test builds. The mass range matters just to tests that
// check it, hence the wide default.
ScanIndex Entry(std::int32_t count, double low = 0.0, double high = 1000.0) {
  Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.NumberPackets = count;
  s.LowMass = low;
  s.HighMass = high;
  return ScanIndex(s);
}

// PacketDecoders takes the reader as a shared pointer, whereas the packet classes constructed
// directly below take a plain reference.
std::shared_ptr<const MemoryArrayReader> Reader(std::vector<std::uint8_t> bytes) {
  return std::make_shared<MemoryArrayReader>(std::move(bytes));
}

TEST(PacketHelperTest, ClassifiesTypes) {
  struct Case { std::int32_t type, flags; bool centroid; };
  // The flags can overrule the type in both directions: 21 is not centroid with flags 0 but is
  // with flags 1, and 20 is centroid with flags 0 but not with flags 2.
  for (const Case c : {Case{20, 0, true}, Case{21, 0, false}, Case{21, 1, true}, Case{20, 2, false},
                       Case{25, 0, false}, Case{12, 0, true}, Case{3, 0, false}, Case{24, 0, true}}) {
    EXPECT_EQ(PacketHelper::IsCentroidScan(c.type, c.flags), c.centroid) << c.type << "/" << c.flags;
  }
  // 0x10014 is 0x10000 + 20, so a type with bits set above its low 16 must still count as type 20.
  // In the next line -1 must not match through its low bits either.
  for (const std::int32_t t : {20, 21, 26, 0x10014}) EXPECT_TRUE(PacketHelper::HasLabelPeaks(t)) << t;
  for (const std::int32_t t : {19, 22, 25, -1}) EXPECT_FALSE(PacketHelper::HasLabelPeaks(t)) << t;
}

TEST(SegmentDataTest, FindPeakPosBisects) {
  SegmentData three({DataPeak(100.0), DataPeak(200.0), DataPeak(300.0)}, {});
  // The answer is the index of the first peak at or above the mass: 150 lies between peaks 0 and 1
  // and gives 1, an exact 200 also gives 1, and 301 lies past the last peak and gives -1.
  const std::pair<double, std::int32_t> cases[] = {{50, 0},  {100, 0}, {150, 1}, {200, 1},
                                                   {250, 2}, {300, 2}, {301, -1}};
  for (const auto& [mass, want] : cases) EXPECT_EQ(three.FindPeakPos(mass), want) << mass;
  SegmentData one({DataPeak(100.0)}, {});
  EXPECT_EQ(one.FindPeakPos(100.0), 0);
  EXPECT_EQ(one.FindPeakPos(101.0), -1);
  // An empty segment throws; the answer -1 is kept for a mass above the last peak.
  EXPECT_THROW(SegmentData().FindPeakPos(1.0), Corvane::Data::IndexOutOfRangeException);
}

TEST(LabelPeaksTest, InterpolatesNoiseClampedAtBothEnds) {
  LabelPeaks peaks;
  std::vector<LabelPeak> labels(3);
  labels[0].Mass = 50;
  labels[1].Mass = 150;
  labels[2].Mass = 250;
  peaks.SetLabelPeaks(labels);
  // The nodes are mass, noise and baseline. Mass 150 is halfway from 100 to 200, so noise is 10 +
  // 0.5 * 20 = 20 and baseline 1 + 0.5 * 2 = 2. Masses 50 and 250 lie outside the nodes and take
  // the values of the nearer end, without extrapolation.
  peaks.SetNoiseInfoPackets({{100, 10, 1}, {200, 30, 3}});
  const auto& got = peaks.Peaks();
  const float noise[] = {10, 20, 30}, base[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(got[i].Noise, noise[i]);
    EXPECT_FLOAT_EQ(got[i].Baseline, base[i]);
  }
  // Two nodes at the same mass leave an interval of width zero, over which interpolation would
  // divide by zero. Either node's noise is accepted, but an infinity or NaN fails the comparison.
  // The second call also shows that new nodes replace the values worked out from the earlier ones.
  peaks.SetNoiseInfoPackets({{100, 10, 1}, {100, 40, 4}});
  for (const LabelPeak& p : peaks.Peaks()) EXPECT_TRUE(p.Noise == 10.0f || p.Noise == 40.0f) << p.Noise;
  LabelPeak flagged;
  // The label's flag bits are translated, not copied: 0x2C is 4 + 8 + 32, while the expected
  // options value 25 is 1 + 8 + 16.
  flagged.flags_ = 0x2C;
  EXPECT_EQ(DataPeak(flagged).Options(), static_cast<PeakOptions>(25));
}

TEST(PacketDecodersTest, DispatchesRefusesAndSkips) {
  ByteBuilder b;
  // This is one index record in the layout used from revision 64 on: 4 + 4 + 4 + 8 + 8 = 28 bytes,
  // with the range 100 to 200, step 1.0 and data position 0. It agrees with the count of 1 in the
  // entry.
  b.U32(0).F32(100).F32(200).F64(1.0).I64(0);
  const auto reader = Reader(b.Take());
  const ScanIndex entry = Entry(1);
  const MsPacketOptions options;
  try {
    PacketDecoders::CreateMsPacket(4, reader, 0, entry, 66, options);
    FAIL();
  } catch (const Corvane::Data::NotImplementedException& e) {
    EXPECT_STREQ(e.what(), "CompressedAccurateSpectrum is not yet implemented");
  }
  // A code outside the known ones yields a null pointer from this entry point, so callers have to
  // test the result; the single-scan variant throws for the same code.
  EXPECT_EQ(PacketDecoders::CreateMsPacket(30, reader, 0, entry, 66, options), nullptr);
  // Code 9 is read as a type-0 profile packet: one record, so no segments.
  const auto profile = PacketDecoders::CreateMsPacket(9, reader, 0, entry, 66, options);
  // The cast checks which class was chosen, since the empty segment list alone would not tell one
  // packet class from another.
  ASSERT_NE(std::dynamic_pointer_cast<ProfSpPkt>(profile), nullptr);
  EXPECT_TRUE(profile->SegmentPeaks().empty());
  try {
    PacketDecoders::CreateSingleScanPacket(3, reader, entry, 66, options);
    FAIL();
  } catch (const Corvane::Data::NotImplementedException& e) {
    EXPECT_STREQ(e.what(), "ProfileIndex not supported");
  }
  EXPECT_THROW(PacketDecoders::CreateSimpleMsPacket(2, reader, 0, 66, options), Corvane::Data::NotImplementedException);
}

TEST(PacketDecodersTest, RefusedCodesKeepTheirTexts) {
  ByteBuilder b;
  b.U32(0).F32(100).F32(200).F64(1.0).I64(0);
  const auto reader = Reader(b.Take());
  const ScanIndex entry = Entry(1);
  const MsPacketOptions options;
  // These codes must be refused in the same words whether the packet is read at an offset in a
  // file or from one scan's bytes, so the loop below drives both entry points.
  const std::pair<std::int32_t, const char*> notImplemented[] = {
      {4, "CompressedAccurateSpectrum is not yet implemented"},
      {6, "StandardUncalibratedSpectrum is not yet implemented"},
      {7, "AccurateMassProfileSpectrum is not yet implemented"},
      {22, "HighResolutionCompressedProfile is not yet implemented"},
      {23, "LowResolutionCompressedProfile is not yet implemented"},
  };
  for (const auto& [code, text] : notImplemented) {
    for (const bool single : {false, true}) {
      try {
        if (single) {
          PacketDecoders::CreateSingleScanPacket(code, reader, entry, 66, options);
        } else {
          PacketDecoders::CreateMsPacket(code, reader, 0, entry, 66, options);
        }
        // ADD_FAILURE records the miss and lets the loop go on to the remaining codes, where FAIL
        // would leave the whole test.
        ADD_FAILURE() << code;
      } catch (const Corvane::Data::NotImplementedException& e) {
        EXPECT_STREQ(e.what(), text) << code;
      }
    }
  }
  // One scan's bytes alone: the index-bound and detector codes, and every code above 24 (a code
  // without a member is named by its number).
  const std::pair<std::int32_t, const char*> notSupported[] = {
      {3, "ProfileIndex not supported"},           {8, "PdaUvDiscreteChannel not supported"},
      {9, "PdaUvDiscreteChannelIndex not supported"}, {10, "PdaUvScannedSpectrum not supported"},
      {11, "PdaUvScannedSpectrumIndex not supported"}, {12, "UvChannel not supported"},
      {13, "MassSpecAnalog not supported"},        {25, "InvalidPacket not supported"},
      {30, "30 not supported"},
  };
  // Code 9 shows the difference between the entry points: CreateMsPacket reads it as a profile
  // packet, but here it is refused, because its index refers to data by position.
  for (const auto& [code, text] : notSupported) {
    try {
      PacketDecoders::CreateSingleScanPacket(code, reader, entry, 66, options);
      ADD_FAILURE() << code;
    } catch (const Corvane::Data::NotImplementedException& e) {
      EXPECT_STREQ(e.what(), text) << code;
    }
  }
  // The simple decoder answers null for the same two codes that the single-scan decoder has just
  // refused with an exception.
  for (const std::int32_t code : {25, 30}) {
    EXPECT_EQ(PacketDecoders::CreateSimpleMsPacket(code, reader, 0, 66, options), nullptr) << code;
  }
}

// ---- Flat packets ---------------------------------------------------------------------------

TEST(FlatPacketsTest, LowResolutionRecords) {
  // Each record has 8 bytes: a flag byte, a 24-bit intensity, then the mass as a 16-bit whole part
  // and a 16-bit fraction. In the first, 0x563412 = 5649426 is multiplied by 256 because flag 0x80
  // is set, giving 1446253056; the mass is 0x64 + 0x8000 / 65536 = 100.5. In the second, flag 0x01
  // marks saturation and leaves the intensity unscaled.
  const std::vector<std::uint8_t> bytes = {0x80, 0x12, 0x34, 0x56, 0x64, 0x00, 0x00, 0x80,
                                           0x01, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00};
  const MemoryArrayReader reader(bytes);
  LowResSpDataPkt packet(reader, 0, Entry(2, 50, 500), 66);
  const auto& seg = packet.SegmentPeaks().at(0);
  EXPECT_DOUBLE_EQ(seg.MassRange().LowMass, 50);
  EXPECT_DOUBLE_EQ(seg.DataPeaks()[0].Intensity(), 1446253056.0);
  EXPECT_DOUBLE_EQ(seg.DataPeaks()[0].Position(), 100.5);
  EXPECT_DOUBLE_EQ(seg.DataPeaks()[1].Intensity(), 16777215.0);
  EXPECT_DOUBLE_EQ(seg.DataPeaks()[1].Position(), 256.0);
  EXPECT_EQ(seg.DataPeaks()[1].Options(), PeakOptions::Saturated);

  // Here the first byte holds a scale in its low bits and flags in its high bits. 0x07 scales by 8
  // to the 7th power: 16777215 * 2097152 = 35184369991680. 0xE0 has scale 0 and sets the three
  // option flags checked below.
  const MemoryArrayReader second(
      std::vector<std::uint8_t>{0x07, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0xE0, 1, 0, 0, 2, 0, 0, 0});
  LowResSpDataPkt2 type15(second, 0, Entry(2), 66);
  const auto& points = type15.SegmentPeaks().at(0).DataPeaks();
  EXPECT_DOUBLE_EQ(points[0].Intensity(), 35184369991680.0);
  EXPECT_EQ(points[1].Options(), PeakOptions::Saturated | PeakOptions::Fragmented | PeakOptions::Merged);
}

TEST(FlatPacketsTest, HighResolutionSkipsReferencePeaksUnlessAsked) {
  ByteBuilder b;
  // The 16-bit zero and 0x40590000 are the upper six bytes of the double 100.0, whose lowest two
  // bytes are zero; 0x40690000 gives 200.0 in the same way. The 0x10 in the twelfth byte marks the
  // reference peak.
  b.U8(0).U8(5).U8(0).U8(0).U16(0).U32(0x40590000u).U8(0).U8(0x10).I32(0);  // mass 100.0, reference
  b.U8(0x81).U8(1).U8(0).U8(0).U16(0).U32(0x40690000u).U8(0).U8(0).I32(0);   // mass 200.0
  const MemoryArrayReader reader(b.Take());
  // With the last argument false the reference peak is left out, so the peak at 200 moves to index
  // 0 and fewer peaks come back than the entry counts. Its intensity is 1 * 256, since 0x81
  // combines the scale bit 0x80 with the saturation bit 0x01.
  HrSpDataPkt without(reader, 0, Entry(2), 66, false);
  ASSERT_EQ(without.SegmentPeaks()[0].DataPeaks().size(), 1u);
  EXPECT_DOUBLE_EQ(without.SegmentPeaks()[0].DataPeaks()[0].Position(), 200.0);
  EXPECT_DOUBLE_EQ(without.SegmentPeaks()[0].DataPeaks()[0].Intensity(), 256.0);
  EXPECT_EQ(without.SegmentPeaks()[0].DataPeaks()[0].Options(), PeakOptions::Saturated);
  HrSpDataPkt with(reader, 0, Entry(2), 66, true);
  EXPECT_DOUBLE_EQ(with.SegmentPeaks()[0].DataPeaks()[0].Position(), 100.0);
  EXPECT_EQ(with.SegmentPeaks()[0].DataPeaks()[0].Options(), PeakOptions::Reference);
}

TEST(FlatPacketsTest, StandardAccuracyCodesAndFallingMasses) {
  // Codes: 0x000A → 16, 0xFFFF → 134201344; masses 102400 → 100, 101376 → 99 (dropped).
  ByteBuilder b;
  // Two peaks share 10 bytes: two 16-bit intensity codes, then two 24-bit masses in units of
  // 1/1024. A code holds a power of 4 in its low three bits and a 13-bit value above them: 0x000A
  // is 1 * 4^2 = 16, and 0xFFFF is 8191 * 4^7 = 134201344.
  b.U16(0x000A).U16(0xFFFF).U8(0x00).U8(0x90).U8(0x01).U8(0x00).U8(0x8C).U8(0x01);
  b.U16(0x0008).U16(0).U8(0x00).U8(0xA0).U8(0x01).Zeros(3);
  const MemoryArrayReader reader(b.Take());
  // The third mass is 0x01A000 = 106496, which is 104. The second, 99, falls below the 100 before
  // it and is dropped, so three records give two points and the point at 104 follows directly.
  const auto convert = StandardAccuracyPacket::Convert(3, 10, {0.0, 1.0}, reader.ReadBytes(0, 20));
  ASSERT_EQ(convert.size(), 2u);
  EXPECT_DOUBLE_EQ(convert[0].Intensity(), 16.0);
  EXPECT_DOUBLE_EQ(convert[0].Position(), 100.0);
  EXPECT_DOUBLE_EQ(convert[1].Position(), 104.0);
  // An odd count still occupies a whole pair: 3 peaks need 2 groups of 10 bytes.
  EXPECT_EQ(StandardAccuracyPacket::Size(Entry(3)), 20);
  StandardAccuracyPacket two(reader, 0, Entry(2), 66, {0.0, 1.0});
  EXPECT_EQ(two.SegmentPeaks()[0].DataPeaks().size(), 1u);
  StandardAccuracyPacket big(reader, 0, Entry(1), 66, {0.0, 1.0});
  EXPECT_DOUBLE_EQ(StandardAccuracyPacket::Convert(2, 10, {0.0, 1.0}, reader.ReadBytes(0, 10))[0].Intensity(), 16.0);
  // Construction succeeds without calibration coefficients; the exception comes when the segments
  // are asked for, so the points are converted on demand and not in the constructor.
  StandardAccuracyPacket none(reader, 0, Entry(1), 66, {});
  EXPECT_THROW(none.SegmentPeaks(), Corvane::Data::IndexOutOfRangeException);
  const MemoryArrayReader max(std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(StandardAccuracyPacket::Convert(1, 10, {0.0, 1.0}, max.ReadBytes(0, 10))[0].Intensity(),
                   134201344.0);
}

// ---- Profile-index packets --------------------------------------------------------------------

// Records (28 or 20 bytes) at `recordsAt`, the data area before them at `dataAt`.
std::vector<std::uint8_t> ProfileIndexPacket(std::int32_t revision, const std::vector<std::array<double, 3>>& ranges,
                                             const std::vector<std::int64_t>& positions, const ByteBuilder& data) {
  ByteBuilder b;
  b.Append(data);
  // Ranges and positions are parallel lists, one pair per record, so positions needs at least as
  // many elements as ranges.
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Records before revision 64 take 4 + 4 + 4 + 8 = 20 bytes and keep the data position in their
    // first 32 bits.
    if (revision < 64) {
      b.U32(static_cast<std::uint32_t>(positions[i])).F32(static_cast<float>(ranges[i][0]));
      b.F32(static_cast<float>(ranges[i][1])).F64(ranges[i][2]);
    } else {
      // From revision 64 on the position is the 64-bit value at the end. The first field gets a
      // filler far outside these small buffers, so a decoder that used it by mistake would not
      // find the data.
      b.U32(0xDEADBEEF).F32(static_cast<float>(ranges[i][0])).F32(static_cast<float>(ranges[i][1]));
      b.F64(ranges[i][2]).I64(positions[i]);
    }
  }
  return b.Take();
}

TEST(ProfileIndexPacketsTest, ProfileWordsOfTypes0And14And16) {
  // 63 and 64 are the two sides of the change in record layout; the decoded points must be the
  // same.
  for (const std::int32_t revision : {63, 64}) {
    SCOPED_TRACE(revision);
    ByteBuilder data;
    // A set top bit marks a word that carries a point. The first word takes no mass step, so word
    // 1 lies at 100.0 with intensity 0x64 = 100, and word 3 two steps of 0.5 further at 101.0 with
    // intensity 0x10 = 16.
    data.U32(0x00000005).U32(0x80000064).U32(0).U32(0x80000010);
    const auto bytes = ProfileIndexPacket(revision, {{100, 110, 0.5}, {0, 0, 0}}, {0, 16}, data);
    const MemoryArrayReader reader(bytes);
    // The offset 16 is where the index records begin, right behind four data words; the decoder
    // reaches the data through the positions in the records. The final record yields no segment of
    // its own.
    ProfSpPkt packet(reader, 16, Entry(2), revision);
    const auto& seg = packet.SegmentPeaks().at(0);
    ASSERT_EQ(seg.DataPeaks().size(), 2u);
    EXPECT_DOUBLE_EQ(seg.DataPeaks()[0].Position(), 100.0);
    EXPECT_DOUBLE_EQ(seg.DataPeaks()[0].Intensity(), 100.0);
    EXPECT_DOUBLE_EQ(seg.DataPeaks()[1].Position(), 101.0);
    EXPECT_DOUBLE_EQ(seg.DataPeaks()[1].Intensity(), 16.0);
    // NumberPackets counts the words that became points, TotalPackets the words in the segment.
    EXPECT_EQ(packet.ProfileIndexes()[0].NumberPackets, 2);
    EXPECT_EQ(packet.ProfileIndexes()[0].TotalPackets, 4);
  }
  ByteBuilder scaled;
  // Below the top bit, type 14 holds a three-bit power of 8: 0xB0000002 has power 3 and value 2,
  // so the intensity is 2 * 512 = 1024.
  scaled.U32(0).U32(0xB0000002);
  const MemoryArrayReader r14(ProfileIndexPacket(66, {{10, 20, 1}, {0, 0, 0}}, {0, 8}, scaled));
  EXPECT_DOUBLE_EQ(ProfSpPkt2(r14, 8, Entry(2), 66).SegmentPeaks()[0].DataPeaks()[0].Intensity(), 1024.0);
  ByteBuilder floats;
  // Type 16 stores plain floats, one per mass step with no leading word, so index 2 lies at 50 + 2
  // * 1 = 52.
  floats.F32(1).F32(2).F32(3);
  const MemoryArrayReader r16(ProfileIndexPacket(66, {{50, 60, 1}, {0, 0, 0}}, {0, 12}, floats));
  const ProfSpPkt3 type16(r16, 12, Entry(2), 66);
  const auto& p16 = type16.SegmentPeaks()[0].DataPeaks();
  ASSERT_EQ(p16.size(), 3u);
  EXPECT_DOUBLE_EQ(p16[2].Position(), 52.0);
  EXPECT_DOUBLE_EQ(p16[2].Intensity(), 3.0);
  const MemoryArrayReader single(ProfileIndexPacket(66, {{50, 60, 1}}, {0}, {}));
  // A lone record gives no segments, which is a valid empty result, while an entry that counts no
  // records throws.
  EXPECT_TRUE(ProfSpPkt(single, 0, Entry(1), 66).SegmentPeaks().empty());
  EXPECT_THROW(ProfSpPkt(single, 0, Entry(0), 66), Corvane::Data::IndexOutOfRangeException);
}

TEST(ProfileIndexPacketsTest, CentroidPairsWithFlagsAndAppCreatedBoundaries) {
  ByteBuilder data;
  const float masses[] = {150, 240, 260, 480};
  // Four pairs of mass and intensity take 32 bytes and four flag bytes follow, which puts the
  // index records at offset 36.
  for (const float m : masses) data.F32(m).F32(m * 2);
  data.U8(0x49).U8(0x30).U8(0).U8(0);
  // The low mass of -1 in the last record marks the packet as app-created. The ranges then no
  // longer cut peaks off: the split falls inside the gap from 200 to 300, so 240 goes to segment 0
  // and 260 to segment 1, and 480 is kept although it exceeds 400.
  const auto bytes = ProfileIndexPacket(66, {{100, 200, 0}, {300, 400, 0}, {-1, 0, 0}}, {0, 0, 0}, data);
  const MemoryArrayReader reader(bytes);
  LowResSpDataPkt4 packet(reader, 36, Entry(3), 66);
  const auto& segs = packet.SegmentPeaks();
  ASSERT_EQ(segs.size(), 2u);
  ASSERT_EQ(segs[0].DataPeaks().size(), 2u);
  EXPECT_EQ(segs[0].DataPeaks()[0].Options(), PeakOptions::Saturated | PeakOptions::Reference | PeakOptions::Modified);
  EXPECT_EQ(segs[0].DataPeaks()[1].Options(), PeakOptions::None);
  EXPECT_EQ(segs[1].DataPeaks().size(), 2u);
  // Without the app-created marker the ranges hold: 240 ends segment 0 and nothing else fits.
  const auto plain = ProfileIndexPacket(66, {{100, 200, 0}, {300, 400, 0}, {0, 0, 0}}, {0, 0, 0}, data);
  const MemoryArrayReader plainReader(plain);
  LowResSpDataPkt4 ranged(plainReader, 36, Entry(3), 66);
  EXPECT_EQ(ranged.SegmentPeaks()[0].DataPeaks().size(), 1u);
  EXPECT_EQ(ranged.SegmentPeaks()[1].DataPeaks().size(), 0u);
}

TEST(ProfileIndexPacketsTest, SizeCoversTheDataAndTheRecords) {
  // Data first (after `pad` bytes that belong to no packet), then the records, which the
  // entry's offset points at.
  struct Case {
    const char* name;
    std::int32_t type, revision;
    std::vector<std::array<double, 3>> ranges;
    std::vector<std::int64_t> positions;
    std::vector<std::uint8_t> data;
    std::int64_t size, start;  // expected
  };
  const auto words = [](std::initializer_list<std::uint32_t> w) {
    ByteBuilder b;
    // The four pad bytes move the data to position 4, so a size function that assumed a start at 0
    // would be caught.
    b.U32(0xFFFFFFFF);  // pad
    for (const auto x : w) b.U32(x);
    return b.Take();
  };
  const auto floats = [](std::initializer_list<float> f, std::size_t flagBytes) {
    ByteBuilder b;
    b.U32(0xFFFFFFFF);
    for (const auto x : f) b.F32(x);
    for (std::size_t i = 0; i < flagBytes; ++i) b.U8(0x01);
    return b.Take();
  };
  const Case cases[] = {
      {"type 14", 14, 66, {{100, 110, 0.5}, {0, 0, 0}}, {4, 8}, words({0, 0x80000003}), 2 * 28 + 8, 4},
      {"type 14, one record", 14, 66, {{100, 110, 0.5}}, {4}, words({}), 28, 4},
      {"type 16, old records", 16, 63, {{50, 60, 1}, {0, 0, 0}}, {4, 12}, floats({1, 2, 3}, 0), 2 * 20 + 12, 4},
      {"type 17", 17, 66, {{100, 200, 0}, {0, 0, 0}}, {4, 999}, floats({150, 15, 160, 16}, 0), 2 * 28 + 16, 4},
      {"type 24", 24, 66, {{100, 200, 0}, {300, 400, 0}, {0, 0, 0}}, {4, 0, 0}, floats({150, 15, 350, 35}, 2),
       3 * 28 + 18, 4},
      {"type 24, old records", 24, 63, {{100, 200, 0}}, {4}, floats({150, 15}, 1), 20 + 9, 4},
  };
  using SizeFunction = std::int64_t (*)(const Corvane::Mirevo::Facade::Interfaces::IMemoryReader&, std::int64_t,
                                        const Corvane::Data::Interfaces::IMsScanIndexAccess&, std::int32_t,
                                        std::int64_t&);
  // Size is called without a packet object, so the function for each type is picked through a
  // pointer.
  const auto sizeOf = [](std::int32_t type) -> SizeFunction {
    switch (type) {
      case 14: return &ProfSpPkt2::Size;
      case 16: return &ProfSpPkt3::Size;
      case 17: return &LowResSpDataPkt3::Size;
      default: return &LowResSpDataPkt4::Size;
    }
  };
  const auto points = [](std::int32_t type, const Corvane::Mirevo::Facade::Interfaces::IMemoryReader& r,
                         std::int64_t offset, const ScanIndex& entry, std::int32_t revision, bool single) {
    // The segments are copied out because the packet is a temporary that is gone at the end of its
    // statement.
    std::vector<SegmentData> segments;
    switch (type) {
      case 14: segments = ProfSpPkt2(r, offset, entry, revision, single).SegmentPeaks(); break;
      case 16: segments = ProfSpPkt3(r, offset, entry, revision, single).SegmentPeaks(); break;
      case 17: segments = LowResSpDataPkt3(r, offset, entry, revision, single).SegmentPeaks(); break;
      default: segments = LowResSpDataPkt4(r, offset, entry, revision, single).SegmentPeaks(); break;
    }
    std::vector<double> out;
    for (const auto& s : segments) {
      // Positions and intensities are laid out in one flat list, so that two decodings can be
      // compared with a single equality.
      for (const auto& p : s.DataPeaks()) out.insert(out.end(), {p.Position(), p.Intensity()});
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuilder data;
    data.Bytes(c.data);
    const MemoryArrayReader reader(ProfileIndexPacket(c.revision, c.ranges, c.positions, data));
    const auto offset = static_cast<std::int64_t>(c.data.size());
    const ScanIndex entry = Entry(static_cast<std::int32_t>(c.ranges.size()));
    std::int64_t start = offset;
    // The size runs from the first record's position to the end of the index records. For type 17
    // that is 16 data bytes from 4 to 20 plus 2 * 28 = 72; the position 999 in its last record has
    // no influence.
    EXPECT_EQ(sizeOf(c.type)(reader, offset, entry, c.revision, start), c.size);
    EXPECT_EQ(start, c.start);
    // Exactly the packet's bytes: decoded as one scan's bytes they give the same points.
    const MemoryArrayReader alone(reader.ReadBytes(start, static_cast<std::int32_t>(c.size)));
    const auto expected = points(c.type, reader, offset, entry, c.revision, false);
    // An empty result is accepted just for the cases with one record; otherwise the comparison
    // could pass by matching nothing with nothing.
    EXPECT_FALSE(expected.empty() && c.ranges.size() > 1);
    EXPECT_EQ(points(c.type, alone, 0, entry, c.revision, true), expected);
    // An entry without records has no size in these layouts.
    EXPECT_THROW(sizeOf(c.type)(reader, offset, Entry(0), c.revision, start), Corvane::Data::IndexOutOfRangeException);
  }
  // The first layout alone answers 0 for an entry without records, starting where it stands.
  const MemoryArrayReader empty(std::vector<std::uint8_t>(8));
  // Starting from -1 shows that Size writes the start itself, even when it has nothing to measure.
  std::int64_t start = -1;
  EXPECT_EQ(ProfSpPkt::Size(empty, 4, Entry(0), 66, start), 0);
  EXPECT_EQ(start, 4);
}

}  // namespace
}  // namespace VelmorPexton::Testing
