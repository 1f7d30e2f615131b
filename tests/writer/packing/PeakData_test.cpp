/*
 * Checks how PeakData turns a scan into packet bytes with an optional index, and how both reach a
 * stream. Small builders make the scans and instrument records; the tests convert them and compare
 * the bytes with a direct encoder call, or read them back through PacketDecoders. A full write
 * runs in a fixed order: the data goes out, the packet type is set, WriteInstIndex queues the
 * index, and WriteIndices puts the queued records into the stream. The start offsets kept by
 * PeakData tie these steps together, because they end up inside the index records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/MemoryArrayReader.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/ProfileIndexPackets.h"
#include "tests/support/SegmentedScanBuilder.h"
#include "writer/packing/PeakData.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Data::MakeSharedArray;
using Corvane::Data::PeakOptions;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanStatistics;
using Corvane::Data::Business::SegmentedScan;
using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::Writers::PeakData;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;

using Point = ScanPoint;

// The 0.5 is the margin around the masses: points from 100 to 102 show up in the index as the
// range 99.5 to 102.5.
std::shared_ptr<SegmentedScan> Scan(const std::vector<std::vector<Point>>& segments) {
  return BuildSegmentedScan(segments, 0.5);
}

// The extra bit 0x10000 makes each conversion prove that the upper bits of the packet type are
// ignored: 17 arrives as 0x10011 and must still select type 17. The eight frequencies match the
// largest scan passed in here, 3 + 5 points.
std::shared_ptr<MsInstrumentData> Record(std::int32_t type, std::shared_ptr<SegmentedScan> scan) {
  auto data = std::make_shared<MsInstrumentData>();
  auto statistics = std::make_shared<ScanStatistics>();
  statistics->SetPacketType(type | 0x10000);
  data->SetStatisticsData(statistics);
  data->SetScanData(std::move(scan));
  data->SetFrequencies(MakeSharedArray<double>({300, 299, 298, 297, 296, 295, 294, 293}));
  return data;
}

// The stored record is packed into 28 bytes with the double at offset 12. Usual alignment rules
// would move Tick to 16 in this struct, so records are loaded field by field and not copied whole.
// Exact comparison works because expected masses such as 99.5 have an exact float form.
struct IndexRecord {
  std::int32_t DataPos;
  float Low, High;
  double Tick;
  std::int64_t Position;
  bool operator==(const IndexRecord&) const = default;
};

// A tail shorter than 28 bytes is ignored. Adding 28 to the index, instead of subtracting it from
// the size, keeps the unsigned arithmetic from wrapping when the input is shorter than one record.
std::vector<IndexRecord> Records(const std::vector<std::uint8_t>& bytes) {
  std::vector<IndexRecord> out;
  for (std::size_t i = 0; i + 28 <= bytes.size(); i += 28) {
    const std::uint8_t* r = bytes.data() + i;
    out.push_back({LE::Load<std::int32_t>(r), LE::Load<float>(r + 4), LE::Load<float>(r + 8), LE::Load<double>(r + 12),
                   LE::Load<std::int64_t>(r + 20)});
  }
  return out;
}

TEST(PeakDataTest, ProfileIndexFollowsTheDataAndPointsBackAtIt) {
  const auto scan = Scan({{{100, 1}, {101, 2}, {102, 3}}, {{200, 1}, {201, 1}, {202, 1}, {203, 1}, {204, 1}}});
  std::optional<std::vector<std::uint8_t>> index;
  const auto data = PeakData::ConvertRawScanIntoPackets(*Record(17, scan), index);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(data, LowResSpDataPkt3::Compress(scan.get()));

  std::ostringstream stream;
  stream << std::string(150, 'x');  // earlier streams and scans
  PeakData peaks;
  // The position in the first index record is counted from this initial offset, so a start of 150
  // becomes 150 - 100 = 50. The 150 filler bytes make the stream agree with the current start.
  peaks.SetDataInitialOffset(100);
  peaks.SetCurrentStartOfData(150);
  DeviceErrors errors;
  ASSERT_TRUE(peaks.WriteInstData(stream, data, errors));
  // Eight points at 8 bytes each give 64. Writing the data advances the next start; the current
  // start catches up when the index is queued, so the index can still record where its own data
  // began.
  EXPECT_EQ(peaks.NextStartOfData(), 150 + 64);
  peaks.SetPacketType(17);
  ASSERT_TRUE(peaks.WriteInstIndex(*index, static_cast<std::int32_t>(index->size())));
  EXPECT_EQ(peaks.CurrentStartOfData(), 150 + 64);
  // The pair is the number of whole records and the bytes left over: 84 / 28 = 3 records, one per
  // segment plus the closing one.
  EXPECT_EQ(peaks.WriteIndices(stream), (std::pair<std::int32_t, std::int32_t>{3, 0}));
  EXPECT_EQ(peaks.NextStartOfData(), 150 + 64 + 84);
  const std::string all = stream.str();
  // The index begins at byte 150 + 64 = 214. The first position is rebased to 50, while the later
  // ones stay relative to the scan: 24 is 3 points of 8 bytes, and 64 is the end of the data. A
  // low mass of -1 marks the closing record.
  EXPECT_EQ(Records({all.begin() + 214, all.end()}),
            (std::vector<IndexRecord>{{0, 99.5f, 102.5f, 0, 50}, {0, 199.5f, 204.5f, 0, 24}, {64, -1, 0, 0, 64}}));

  // Records that are not a whole number tell the remainder; a scan without segments still
  // closes its index.
  peaks.SetPacketType(17);
  ASSERT_TRUE(peaks.WriteInstIndex(std::vector<std::uint8_t>(30), 30));
  EXPECT_EQ(peaks.WriteIndices(stream), (std::pair<std::int32_t, std::int32_t>{1, 2}));
  EXPECT_EQ(Records(PeakData::GenerateProfileIndexDataPackets(SegmentedScan(), 8)),
            (std::vector<IndexRecord>{{0, -1, 0, 0, 0}}));
  // The write before this emptied the queue, and GenerateProfileIndexDataPackets returns its bytes
  // without queuing them, so both counts are 0.
  EXPECT_EQ(peaks.WriteIndices(stream), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  // Two indexes handed over before one write are both written and both counted.
  ASSERT_TRUE(peaks.WriteInstIndex(*index, 84));
  ASSERT_TRUE(peaks.WriteInstIndex(*index, 84));
  const auto before = stream.str().size();
  EXPECT_EQ(peaks.WriteIndices(stream), (std::pair<std::int32_t, std::int32_t>{6, 0}));
  EXPECT_EQ(stream.str().size(), before + 168);
}

// The packet type decides the record size that WriteInstIndex demands, so it is set before each
// group of calls. Refused calls must queue nothing, which the single record counted by
// WriteIndices confirms.
TEST(PeakDataTest, RefusalsAndMisfits) {
  PeakData peaks;
  peaks.SetPacketType(21);
  EXPECT_THROW(peaks.WriteInstIndex(std::vector<std::uint8_t>(28), 28), Corvane::Data::NotSupportedException);
  peaks.SetPacketType(17);
  // 20 bytes are less than one 28-byte record.
  EXPECT_THROW(peaks.WriteInstIndex(std::vector<std::uint8_t>(20), 20), Corvane::Data::ArgumentException);
  // The stated size of 29 goes beyond the 28 bytes handed over.
  EXPECT_THROW(peaks.WriteInstIndex(std::vector<std::uint8_t>(28), 29), Corvane::Data::ArgumentOutOfRangeException);
  peaks.SetPacketType(10);
  // Type 10 has records of 80 bytes, so 79 is one short.
  EXPECT_THROW(peaks.WriteInstIndex(std::vector<std::uint8_t>(79), 79), Corvane::Data::ArgumentException);
  std::vector<std::uint8_t> asr(80, 0);
  // No initial offset is set here, so the position is stored as the plain start, 1234, in the last
  // 8 of the 80 bytes.
  peaks.SetCurrentStartOfData(1234);
  ASSERT_TRUE(peaks.WriteInstIndex(asr, 80));
  std::ostringstream stream;
  EXPECT_EQ(peaks.WriteIndices(stream), (std::pair<std::int32_t, std::int32_t>{1, 0}));
  EXPECT_EQ(LE::Load<std::int64_t>(reinterpret_cast<const std::uint8_t*>(stream.str().data()) + 72), 1234);

  std::optional<std::vector<std::uint8_t>> index;
  // The message matters as well as the type, so the exception is caught by hand; ADD_FAILURE
  // reports the case where nothing is thrown.
  try {
    PeakData::ConvertRawScanIntoPackets(*Record(5, Scan({{{100, 1}}})), index);
    ADD_FAILURE();
  } catch (const Corvane::Data::NotSupportedException& e) {
    EXPECT_STREQ(e.what(), "StandardAccurateSpectrum is not supported");
  }
  for (const std::int32_t refused : {0, 4, 6, 7, 14, 16, 22, 23}) {
    EXPECT_THROW(PeakData::IsSupportedPacketTypes(refused), Corvane::Data::NotSupportedException) << refused;
  }
  // Type 8 is accepted but yields no bytes and no index, unlike the refused types above, which
  // throw.
  EXPECT_TRUE(PeakData::ConvertRawScanIntoPackets(*Record(8, Scan({{{100, 1}}})), index).empty());
  EXPECT_FALSE(index.has_value());
  try {
    PeakData::ConvertRawScanIntoPackets(*Record(1, nullptr), index);
    ADD_FAILURE();
  } catch (const Corvane::Data::ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("Scan data cannot be null."), std::string::npos);
  }
  // The scan now claims two segments while it was built with one, and the conversion must refuse
  // it.
  auto broken = Scan({{{100, 1}}});
  broken->SetSegmentCount(2);
  EXPECT_THROW(PeakData::ConvertRawScanIntoPackets(*Record(24, broken), index), Corvane::Data::ArgumentException);
}

TEST(PeakDataTest, EachTypeGoesToItsEncoder) {
  const auto scan = Scan({{{100, 1, PeakOptions::Merged}, {101, 2}}, {{200, 3}}});
  using Encoder = std::vector<std::uint8_t> (*)(const MsInstrumentData&);
  // Lambdas without captures convert to plain function pointers, so encoders that take the scan
  // and encoders that take the whole record fit in one table. Types 18 and 20 share the centroid
  // encoder.
  const std::pair<std::int32_t, Encoder> encoders[] = {
      {1, [](const MsInstrumentData& d) { return LowResSpDataPkt::Compress(d.ScanData().get()); }},
      {2, [](const MsInstrumentData& d) { return HrSpDataPkt::Compress(d.ScanData().get()); }},
      {15, [](const MsInstrumentData& d) { return LowResSpDataPkt2::Compress(d.ScanData().get()); }},
      {24, [](const MsInstrumentData& d) { return LowResSpDataPkt4::Compress(d.ScanData().get()); }},
      {18, [](const MsInstrumentData& d) { return AdvancedPacketBase::CompressCentroids(d); }},
      {20, [](const MsInstrumentData& d) { return AdvancedPacketBase::CompressCentroids(d); }},
      {19, [](const MsInstrumentData& d) { return LinearTrapProfilePacket::CompressProfiles(d); }},
      {21, [](const MsInstrumentData& d) { return FtProfilePacket::CompressProfiles(d); }},
  };
  // An FT profile holds one segment: its points share the scan's one frequency grid.
  const auto oneSegment = Scan({{{100, 1, PeakOptions::Merged}, {101, 2}}});
  for (const auto& [type, encode] : encoders) {
    const auto record = Record(type, type == 21 ? oneSegment : scan);
    std::optional<std::vector<std::uint8_t>> index;
    const auto packet = PeakData::ConvertRawScanIntoPackets(*record, index);
    // Without this check, two empty results would pass the comparison below.
    EXPECT_FALSE(packet.empty()) << type;
    EXPECT_EQ(packet, encode(*record)) << type;
    // Type 24 is the one entry in this table that comes with an index; type 17 has one too and is
    // covered by the other tests.
    EXPECT_EQ(index.has_value(), type == 24) << type;
  }
}

TEST(PeakDataTest, PairPacketsReadBackThroughTheirIndex) {
  using PO = PeakOptions;
  // The scans cover combined flags on one point, a very large intensity that still fits a float, a
  // zero intensity that must not be dropped, and an empty segment ahead of a filled one.
  const std::vector<std::vector<Point>> scans[] = {
      {{{100.1, 1.5, PO::Saturated | PO::Merged}}},
      {{{100.1, 1.5}, {100.2, 1e30, PO::Reference | PO::Modified}, {101, 0}}, {{300.3, 7, PO::Fragmented}}},
      {{}, {{500, 2}}},
  };
  for (const std::int32_t type : {17, 24}) {
    for (const auto& segments : scans) {
      const auto scan = Scan(segments);
      std::optional<std::vector<std::uint8_t>> index;
      auto bytes = PeakData::ConvertRawScanIntoPackets(*Record(type, scan), index);
      ASSERT_TRUE(index.has_value());
      // The index is placed straight after the data, the same order in which the write test lays
      // them out.
      bytes.insert(bytes.end(), index->begin(), index->end());
      Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct entry;
      // One more than the segments, because the closing record counts too: two segments give 3.
      entry.NumberPackets = static_cast<std::int32_t>(segments.size() + 1);
      const auto packet = PacketDecoders::CreateSingleScanPacket(
          type, std::make_shared<MemoryArrayReader>(bytes), Corvane::Mirevo::StructWrappers::Scan::ScanIndex(entry), 66,
          MsPacketOptions{});
      ASSERT_EQ(packet->SegmentPeaks().size(), segments.size()) << type;
      for (std::size_t s = 0; s < segments.size(); ++s) {
        const auto& got = packet->SegmentPeaks()[s].DataPeaks();
        ASSERT_EQ(got.size(), segments[s].size()) << type << " segment " << s;
        for (std::size_t k = 0; k < got.size(); ++k) {
          const Point& p = segments[s][k];
          // Masses and intensities are stored in single precision, so 100.1 comes back as its
          // nearest float and the expected value has to be narrowed the same way.
          EXPECT_EQ(got[k].Position(), static_cast<float>(p.Mass));
          EXPECT_EQ(got[k].Intensity(), static_cast<float>(p.Intensity));
          // Type 24 keeps the flags of each point; type 17 has no place for them and reads back as
          // None.
          EXPECT_EQ(got[k].Options(), type == 24 ? p.Flags : PO::None) << type << " " << s << "/" << k;
        }
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
