/*
 * Checks how UV, analog and photodiode-array packets turn stored bytes into points. Each test lays
 * out a small stream in memory with Doubles or PdaStream, describes it with an entry from UvEntry,
 * and hands both to a packet class or to PacketDecoders::CreateUvPacket. The entry's data offset
 * has to match the layout: it names the first value for channel and analog packets, but the index
 * record behind the values for photodiode-array packets. Damaged entries and short streams are
 * expected to end in the library's exceptions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/packets/DetectorPackets.h"
#include "scans/packets/PacketDecoders.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/PacketBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Mirevo::FileIoStructs::ScanIndex::UvScanIndexStruct;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::Scan::UvScanIndex;

// The start time 7.5 and the wavelengths 190 to 800 are fixed because tests expect these very
// numbers back, as point positions or segment ranges. `channels` and `packets` are passed on
// unchecked, so entries with negative or huge counts can be built as well.
std::shared_ptr<const UvScanIndex> UvEntry(std::int32_t scan, std::int32_t channels, bool uniform, double frequency,
                                           std::int64_t offset, std::int32_t packetType = 12,
                                           std::int32_t packets = 1) {
  UvScanIndexStruct s;
  s.ScanNumber = scan;
  s.PacketType = packetType;
  s.NumberPackets = packets;
  s.NumberOfChannels = channels;
  s.UniformTime = uniform ? 1 : 0;
  s.Frequency = frequency;
  s.StartTime = 7.5;
  s.ShortWavelength = 190;
  s.LongWavelength = 800;
  s.DataOffset = offset;
  return std::make_shared<UvScanIndex>(s);
}

// The leading zero bytes make a wrong offset visible: a packet that read from 0 instead of `lead`
// would get 0.0 where the tests expect their values.
MemoryArrayReader Doubles(std::int64_t lead, const std::vector<double>& values) {
  ByteBuilder b;
  b.Zeros(static_cast<std::size_t>(lead));
  for (const double v : values) b.F64(v);
  return MemoryArrayReader(b.Take());
}

struct Point {
  double Position;
  double Intensity;
};

// ---- Channel packets ------------------------------------------------------------------------

TEST(ChannelUvPacketTest, LayoutsAsStored) {
  struct Case {
    const char* name;
    std::int32_t scan;
    std::int32_t channels;
    bool uniform;
    double frequency;
    // Zero-based; -1 asks for every channel.
    std::int32_t channel;
    // With uniform time this is one double per channel, otherwise a (value, time) pair per
    // channel, so two channels take four doubles.
    std::vector<double> stored;  // as the packet holds them
    std::vector<Point> want;     // one point per segment
  };
  // For uniform time the position is scan / frequency / 60 minutes: 120 / 2 = 60 s gives 1.0, and
  // 60 / 0.5 = 120 s gives 2.0. In the pairs the value comes first, so {5.0, 0.75} for channel 1
  // becomes position 0.75 with intensity 5.0.
  const Case cases[] = {
      {"uniform time: scan 120 at 2 Hz is at one minute", 120, 1, true, 2.0, 0, {42.0}, {{1.0, 42.0}}},
      {"uniform time, every channel", 120, 3, true, 2.0, -1, {1.0, 2.0, 3.0}, {{1.0, 1.0}, {1.0, 2.0}, {1.0, 3.0}}},
      {"uniform time, the last channel", 60, 3, true, 0.5, 2, {1.0, 2.0, 3.0}, {{2.0, 3.0}}},
      {"(value, time) pairs, the chosen channel", 1, 2, false, 0.0, 1, {1.0, 0.5, 5.0, 0.75}, {{0.75, 5.0}}},
      {"(value, time) pairs, every channel", 1, 2, false, 0.0, -1, {1.0, 0.5, 5.0, 0.75}, {{0.5, 1.0}, {0.75, 5.0}}},
      {"no channels: no segments", 1, 0, true, 1.0, -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryArrayReader reader = Doubles(16, c.stored);
    const ChannelUvPacket packet(reader, 66, UvEntry(c.scan, c.channels, c.uniform, c.frequency, 16), c.channel);
    const auto& segments = packet.SegmentPeaks();
    // Must stop here on a mismatch, since the loop below indexes `want` by segment.
    ASSERT_EQ(segments.size(), c.want.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      ASSERT_EQ(segments[i].DataPeaks().size(), 1u);
      EXPECT_DOUBLE_EQ(segments[i].DataPeaks()[0].Position(), c.want[i].Position) << i;
      EXPECT_DOUBLE_EQ(segments[i].DataPeaks()[0].Intensity(), c.want[i].Intensity) << i;
      EXPECT_DOUBLE_EQ(segments[i].MassRange().LowMass, 190.0);
      EXPECT_DOUBLE_EQ(segments[i].MassRange().HighMass, 800.0);
    }
    ASSERT_NE(packet.Index(), nullptr);
    // The entry's start time stays reachable through the packet, although the points take their
    // times from scan and frequency or from the stored pairs.
    EXPECT_DOUBLE_EQ(packet.Index()->StartTime(), 7.5);
  }
}

TEST(ChannelUvPacketTest, RefusesAMissingChannelAndShortData) {
  const MemoryArrayReader reader = Doubles(0, {1.0, 2.0, 3.0});
  // Channels count from 0, so 3 is one past the last of three.
  EXPECT_THROW(ChannelUvPacket(reader, 66, UvEntry(1, 3, true, 1.0, 0), 3), Corvane::Data::IndexOutOfRangeException);
  // Three channels of (value, time) need six values.
  EXPECT_LIBRARY_THROW(ChannelUvPacket(reader, 66, UvEntry(1, 3, false, 1.0, 0), -1));
  // A count of zero gives an empty packet, but a negative one is refused as damaged, and so is one
  // that would need 2147483647 * 8 bytes from a stream of 24.
  EXPECT_LIBRARY_THROW(ChannelUvPacket(reader, 66, UvEntry(1, -1, true, 1.0, 0), -1));
  EXPECT_LIBRARY_THROW(ChannelUvPacket(reader, 66, UvEntry(1, 0x7FFFFFFF, true, 1.0, 0), -1));
}

// ---- Analog packets -------------------------------------------------------------------------

TEST(MsAnalogPacketTest, OnePointPerChannelAtTheStartTime) {
  const MemoryArrayReader reader = Doubles(8, {0.25, 0.5, 0.75});
  // Scan 4 at 1 Hz would lie at 4 / 60 minutes by the channel packets' rule; the expected 7.5
  // shows that this packet takes the entry's start time instead.
  const MsAnalogPacket all(reader, 66, UvEntry(4, 3, true, 1.0, 8, 13), -1);
  ASSERT_EQ(all.SegmentPeaks().size(), 3u);
  for (std::size_t c = 0; c < 3; ++c) {
    const auto& points = all.SegmentPeaks()[c].DataPeaks();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].Position(), 7.5);
    EXPECT_DOUBLE_EQ(points[0].Intensity(), 0.25 * static_cast<double>(c + 1));
    EXPECT_DOUBLE_EQ(all.SegmentPeaks()[c].MassRange().HighMass, 800.0);
  }
  const MsAnalogPacket one(reader, 66, UvEntry(4, 3, true, 1.0, 8, 13), 2);
  ASSERT_EQ(one.SegmentPeaks().size(), 1u);
  EXPECT_DOUBLE_EQ(one.SegmentPeaks()[0].DataPeaks()[0].Intensity(), 0.75);
  // The channel is checked when the segments are built, on first request.
  const MsAnalogPacket missing(reader, 66, UvEntry(4, 3, true, 1.0, 8, 13), 3);
  EXPECT_THROW(missing.SegmentPeaks(), Corvane::Data::IndexOutOfRangeException);
  // Four channels need 32 bytes and only 24 follow offset 8. Unlike a wrong channel number, this
  // already fails in the constructor.
  EXPECT_LIBRARY_THROW(MsAnalogPacket(reader, 66, UvEntry(4, 4, true, 1.0, 8, 13), -1));
}

// ---- Photodiode-array packets ---------------------------------------------------------------

// The values, then the record at `recordAt` (values just before it unless `position` says).
MemoryArrayReader PdaStream(std::int32_t revision, const std::vector<std::int32_t>& values, std::int64_t lead,
                            std::int64_t position, std::uint32_t low = 200, std::uint32_t high = 400) {
  // The record starts at lead + 4 * values.size(), which is the offset callers put in the entry.
  // Its length depends on the revision: 72 bytes at 63, 80 at 66.
  ByteBuilder b;
  b.Zeros(static_cast<std::size_t>(lead));
  for (const std::int32_t v : values) b.I32(v);
  AsrIndexRecordSpec r;
  r.WavelengthStart = low;
  r.WavelengthEnd = high;
  // These two set the grid: value j lies at 200 + 0.5 * j, whatever `low` and `high` say, which
  // give the segment's range.
  r.TimeWavelengthStart = 200.0;
  r.TimeWavelengthStep = 0.5;
  r.AUScale = 1e-6;
  r.AUOffset = 0.125;
  r.NumberOfPackets = static_cast<std::uint32_t>(values.size());
  r.DataPosition = position;
  AppendAsrIndexRecord(b, r, revision);
  return MemoryArrayReader(b.Take());
}

TEST(AdjustableScanRateProfilePacketTest, FindsItsValuesAndPlacesThemOnTheGrid) {
  std::vector<std::int32_t> hundred(100);
  // Runs from -50 to 49, so that reading the words as unsigned would show.
  for (std::int32_t j = 0; j < 100; ++j) hundred[static_cast<std::size_t>(j)] = j - 50;
  struct Case {
    const char* name;
    std::int32_t revision;
    std::int32_t scan;
    std::int64_t lead;      // bytes before the values
    std::int64_t position;  // the record's stored position
  };
  // With 24 bytes of lead, a read from the stream's start would yield zeros, so the first case
  // proves that position 0 is not taken literally for scan 2. In the last case 12345 is past the
  // end of the 496-byte stream (24 + 400 + 72) and would fail if it were used.
  const Case cases[] = {
      {"position 0, scan 2: just before the record", 66, 2, 24, 0},
      {"position 0, scan 1: the stream's start", 66, 1, 0, 0},
      {"a stored position", 66, 5, 40, 40},
      {"revision 63: the 72-byte record, values just before it", 63, 2, 24, 0},
      {"revision 63: the stored 32-bit position is not used", 63, 2, 24, 12345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryArrayReader reader = PdaStream(c.revision, hundred, c.lead, c.position);
    // The 100 values take 400 bytes, and the record follows them.
    const std::int64_t recordAt = c.lead + 400;
    const AdjustableScanRateProfilePacket packet(reader, recordAt, c.revision,
                                                 UvEntry(c.scan, 1, true, 1.0, recordAt, 10));
    ASSERT_EQ(packet.SegmentPeaks().size(), 1u);
    const auto& points = packet.SegmentPeaks()[0].DataPeaks();
    ASSERT_EQ(points.size(), 100u);
    EXPECT_DOUBLE_EQ(points[0].Position(), 200.0);
    EXPECT_DOUBLE_EQ(points[0].Intensity(), -50.0);  // signed, not scaled
    // 200 + 99 * 0.5; the grid ends well before the range's upper limit of 400.
    EXPECT_DOUBLE_EQ(points[99].Position(), 249.5);
    EXPECT_DOUBLE_EQ(points[99].Intensity(), 49.0);
    EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].MassRange().LowMass, 200.0);
    EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].MassRange().HighMass, 400.0);
    ASSERT_EQ(packet.Indices().size(), 1u);
    // Scale and offset are handed on as stored; the intensities above show that they are not
    // applied.
    EXPECT_DOUBLE_EQ(packet.Indices()[0].AbsorbanceUnitScale(), 1e-6);
    EXPECT_DOUBLE_EQ(packet.Indices()[0].AbsorbanceUnitOffset(), 0.125);
    EXPECT_TRUE(packet.Indices()[0].IsValidScan());
  }
}

TEST(AdjustableScanRateProfilePacketTest, UnsignedRangesEmptySpectraAndRepeatedRecords) {
  // Limits with the top bit set would turn negative if read as signed 32-bit numbers. The one
  // value takes 4 bytes, hence the record at 4.
  const MemoryArrayReader wide = PdaStream(66, {7}, 0, 0, 0x80000000u, 0xFFFFFFFFu);
  const AdjustableScanRateProfilePacket packet(wide, 4, 66, UvEntry(2, 1, true, 1.0, 4, 10));
  EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].MassRange().LowMass, 2147483648.0);
  EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].MassRange().HighMass, 4294967295.0);

  const MemoryArrayReader empty = PdaStream(66, {}, 0, 0);
  // Without values the record is at 0, and the scan still has one segment.
  const AdjustableScanRateProfilePacket none(empty, 0, 66, UvEntry(2, 1, true, 1.0, 0, 10));
  ASSERT_EQ(none.SegmentPeaks().size(), 1u);
  EXPECT_TRUE(none.SegmentPeaks()[0].DataPeaks().empty());

  // Every segment of a scan with more packets is read from the record at the scan's offset
  // (here followed by a second record, so that the stream could hold both).
  ByteBuilder twice;
  // The 92 bytes are the whole stream: 12 for the three values and 80 for the record.
  twice.Bytes(PdaStream(66, {1, 2, 3}, 0, 0).ReadBytes(0, 92));
  AppendAsrIndexRecord(twice, {}, 66);
  const MemoryArrayReader stacked(twice.Take());
  // The last argument, 2, is the packet count. The second record is default-filled, so the
  // intensity 3.0 expected in segment 1 shows that it was read through the first record.
  const AdjustableScanRateProfilePacket repeated(stacked, 12, 66, UvEntry(2, 1, true, 1.0, 12, 10, 2));
  ASSERT_EQ(repeated.SegmentPeaks().size(), 2u);
  EXPECT_EQ(repeated.Indices().size(), 2u);
  EXPECT_DOUBLE_EQ(repeated.SegmentPeaks()[1].DataPeaks()[2].Intensity(), 3.0);
  // A packet count the stream could not hold as records is a damaged entry.
  const MemoryArrayReader three = PdaStream(66, {1, 2, 3}, 0, 0);
  EXPECT_LIBRARY_THROW(AdjustableScanRateProfilePacket(three, 12, 66, UvEntry(2, 1, true, 1.0, 12, 10, 0x7FFFFFFF)));

  // Values that would lie before the stream's start, and a record past its end.
  EXPECT_LIBRARY_THROW(AdjustableScanRateProfilePacket(three, 0, 66, UvEntry(2, 1, true, 1.0, 0, 10)));
  EXPECT_LIBRARY_THROW(AdjustableScanRateProfilePacket(three, 13, 66, UvEntry(2, 1, true, 1.0, 13, 10)));
}

// ---- Dispatch -------------------------------------------------------------------------------

TEST(PacketDecodersTest, UvDeviceChoosesByChannelTypeOrSpectrum) {
  const MemoryArrayReader values = Doubles(0, {3.0, 4.0});
  // Types 8 and 12 share one class. The factory returns a base pointer, so the cast is what tells
  // which class was made.
  for (const std::int32_t type : {8, 12}) {
    const auto packet = PacketDecoders::CreateUvPacket(values, UvEntry(1, 2, true, 1.0, 0, type), 66, false, -1);
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUvPacket>(packet), nullptr) << type;
    EXPECT_EQ(packet->SegmentPeaks().size(), 2u);
  }
  const auto analog = PacketDecoders::CreateUvPacket(values, UvEntry(1, 2, true, 1.0, 0, 13), 66, false, 1);
  ASSERT_NE(std::dynamic_pointer_cast<MsAnalogPacket>(analog), nullptr);
  // Channel 1 picks the second stored value, which shows that the channel number reaches the
  // packet.
  EXPECT_DOUBLE_EQ(analog->SegmentPeaks()[0].DataPeaks()[0].Intensity(), 4.0);
  // Type 10 is refused here because the flag before the channel is false; with it true, as below,
  // type 10 yields the photodiode-array packet.
  for (const std::int32_t type : {0, 9, 10, 11, 14}) {
    // Caught by hand because the message is checked too; ADD_FAILURE is reached when nothing was
    // thrown.
    try {
      PacketDecoders::CreateUvPacket(values, UvEntry(1, 2, true, 1.0, 0, type), 66, false, -1);
      ADD_FAILURE() << type;
    } catch (const Corvane::Data::Exception& e) {
      EXPECT_STREQ(e.what(), "Unknown UV/PDA packet type") << type;
    }
  }
  const MemoryArrayReader spectrum = PdaStream(66, {1, 2}, 0, 0);
  // Two 4-byte values put the record at 8.
  const auto pda = PacketDecoders::CreateUvPacket(spectrum, UvEntry(2, 1, true, 1.0, 8, 10), 66, true, -1);
  ASSERT_NE(std::dynamic_pointer_cast<AdjustableScanRateProfilePacket>(pda), nullptr);
  EXPECT_EQ(pda->SegmentPeaks()[0].DataPeaks().size(), 2u);
}

}  // namespace
}  // namespace VelmorPexton::Testing
