/*
 * Checks that the encoded bytes of a single scan, decoded on their own, give what an open raw file
 * gives for that scan. The first tests write a generated file, open it, take the bytes and index
 * record from ReadEncodedScan, build a decoder from them and a revision, and pass both results to
 * the ExpectSame helpers, with the expected side first. The later tests need no file: they hand
 * the factory small byte arrays with an index record or statistics, to pin down packet types
 * without a decoder, record sizes by revision and counts that do not fit. Throughout, a segmented
 * scan that cannot be decoded is expected to come back empty, while the other decodings throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "data/core/SharedArray.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "devices/access/MirevoAdapter.h"
#include "devices/access/MsScanDecoder.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/PacketDecoders.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::MirevoAdapter;
using Readers::MsScanDecoder;
using Readers::RawFileAccess;
namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;
template <class T>
using Shared = Corvane::Data::SharedArray<T>;

// A null array gives an empty vector, so the helpers below treat an absent array and an empty one
// as equal and never dereference null.
template <class T>
std::vector<T> Values(const Shared<T>& array) {
  return array ? *array : std::vector<T>{};
}

// The decoder gets only the bytes, the index record and the revision. Mass calibrators are not
// part of it and go in with each decode call that takes them.
std::shared_ptr<DI::IMsScanDecoder> DecoderOf(const DI::IEncodedScan& encoded, std::int32_t revision) {
  return MirevoAdapter::ScanDecoderFactory(encoded.ScanData(), encoded.ScanIndex(), revision);
}

// Positions and intensities are compared exactly, without a tolerance, so both paths must arrive
// at the same numbers and not just close ones.
void ExpectSameSegmentedScan(const DB::SegmentedScan& want, const DB::SegmentedScan& got) {
  EXPECT_EQ(got.ScanNumber(), want.ScanNumber());
  EXPECT_EQ(got.PositionCount(), want.PositionCount());
  EXPECT_EQ(Values(got.SegmentSizes()), Values(want.SegmentSizes()));
  const auto wantRanges = Values(want.Ranges());
  const auto gotRanges = Values(got.Ranges());
  // A difference in size has to end the helper here, because the loop indexes both vectors by the
  // wanted size. ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_EQ(gotRanges.size(), wantRanges.size());
  for (std::size_t i = 0; i < wantRanges.size(); ++i) {
    EXPECT_EQ(gotRanges[i].Low(), wantRanges[i].Low());
    EXPECT_EQ(gotRanges[i].High(), wantRanges[i].High());
  }
  EXPECT_EQ(Values(got.Positions()), Values(want.Positions()));
  EXPECT_EQ(Values(got.Intensities()), Values(want.Intensities()));
  EXPECT_EQ(Values(got.Flags()), Values(want.Flags()));
}

// Scan number and calibration coefficients are left out on purpose: the reader's stream may carry
// them, the decoder's does not, and the caller checks the latter.
void ExpectSameCentroids(const DB::CentroidStream& want, const DB::CentroidStream& got) {
  EXPECT_EQ(Values(got.Masses()), Values(want.Masses()));
  EXPECT_EQ(Values(got.Intensities()), Values(want.Intensities()));
  EXPECT_EQ(Values(got.Noises()), Values(want.Noises()));
  EXPECT_EQ(Values(got.Baselines()), Values(want.Baselines()));
  EXPECT_EQ(Values(got.Charges()), Values(want.Charges()));
  EXPECT_EQ(Values(got.Resolutions()), Values(want.Resolutions()));
  EXPECT_EQ(Values(got.Flags()), Values(want.Flags()));
}

void ExpectSameSimpleScan(const DI::ISimpleScanAccess& want, const DI::ISimpleScanAccess& got) {
  EXPECT_EQ(Values(got.Masses()), Values(want.Masses()));
  EXPECT_EQ(Values(got.Intensities()), Values(want.Intensities()));
}

// Compares entry by entry in stored order, so the same entries in another order count as a
// difference.
void ExpectSameNoise(const Shared<DB::NoiseAndBaseline>& want, const Shared<DB::NoiseAndBaseline>& got) {
  const auto w = Values(want);
  const auto g = Values(got);
  ASSERT_EQ(g.size(), w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(g[i].Mass(), w[i].Mass());
    EXPECT_EQ(g[i].Noise(), w[i].Noise());
    EXPECT_EQ(g[i].Baseline(), w[i].Baseline());
  }
}

// Transients are compared value by value, the data segments by their number only.
void ExpectSameExtendedData(const DI::IExtendedScanData& want, const DI::IExtendedScanData& got) {
  EXPECT_EQ(got.Header(), want.Header());
  const auto wantTransients = want.Transients();
  const auto gotTransients = got.Transients();
  ASSERT_EQ(gotTransients.size(), wantTransients.size());
  for (std::size_t i = 0; i < wantTransients.size(); ++i) {
    EXPECT_EQ(Values(gotTransients[i]->Data()), Values(wantTransients[i]->Data()));
  }
  EXPECT_EQ(got.DataSegments().size(), want.DataSegments().size());
}

// Every decoding of the encoded scan equals what the access object hands out for the scan.
void ExpectDecoderAgreesWithReader(RawFileAccess& reader, std::int32_t scan, std::int32_t revision) {
  // The helpers report failures from their own lines, so this trace is what tells which scan was
  // being compared.
  SCOPED_TRACE("scan " + std::to_string(scan));
  const auto encoded = reader.ReadEncodedScan(scan);
  // An empty encoding would leave nothing to decode. Both checks leave this function only, so a
  // caller's loop still goes on to the next scan.
  ASSERT_TRUE(encoded);
  ASSERT_FALSE(Values(encoded->ScanData()).empty());
  const auto decoder = DecoderOf(*encoded, revision);
  // The setting is read back from the reader, so the decoder is asked for the same choice of peaks
  // that the reader applies itself.
  const bool flag = reader.IncludeReferenceAndExceptionData();
  const auto calibrators = encoded->MassCalibrators();

  ExpectSameSegmentedScan(*reader.GetSegmentedScanFromScanNumber(scan, nullptr),
                          *decoder->DecodeSegmentedScan(flag, calibrators));
  // Here the choice is an argument on both sides, so both values are tried whatever the reader's
  // setting is.
  for (const bool all : {false, true}) {
    const auto want = reader.GetCentroidStream(scan, all);
    const auto got = decoder->DecodeCentroidStream(all);
    ExpectSameCentroids(*want, *got);
    // The decoder knows no event: no scan number and no calibration.
    EXPECT_EQ(got->CoefficientsCount(), 0);
  }
  // The decoder is given false here, not the flag, so the reader's simplified scan is held to that
  // one result under either setting. The simplified centroids below do follow the flag.
  ExpectSameSimpleScan(*reader.GetSimplifiedScan(scan), *decoder->DecodeSimplifiedScan(false, calibrators));
  const auto centroids = reader.GetSimplifiedCentroids(scan);
  const auto decodedCentroids = decoder->DecodeSimplifiedCentroids(flag);
  ExpectSameSimpleScan(*centroids, *decodedCentroids);

  const auto advanced = reader.GetAdvancedPacketData(scan);
  const auto decodedAdvanced = decoder->DecodeAdvancedPacketData(flag, calibrators);
  ExpectSameNoise(advanced->NoiseData(), decodedAdvanced->NoiseData());
  EXPECT_EQ(Values(decodedAdvanced->Frequencies()), Values(advanced->Frequencies()));
  ExpectSameCentroids(*advanced->CentroidData(), *decodedAdvanced->CentroidData());

  ExpectSameExtendedData(*reader.GetExtendedScanData(scan), *decoder->DecodeExtendedScanData());
}

// Three FT scans of one event with four calibrators: a centroid scan with noise, baselines,
// widths and a transient in its debug block, a profile scan (type 21) with the same blocks,
// and a plain centroid scan.
MsRawFileFixture AdvancedScans() {
  // Starts from the ready three-scan fixture and changes only the event and the first two packets;
  // the third scan keeps the packet it came with.
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e6).Calibrator(0);
  // One segment with one event, so the calibrators set above serve the whole file.
  f.segments = {{event}};
  auto& first = f.scans[0].packet;
  first.Ranges = {{100, 300}, {300, 600}};
  // Two centroids in the first range and one in the second: the three positions that the test
  // below counts.
  first.Centroids = {{{150.0, 1000.0f}, {250.5, 20.0f}}, {{420.25, 300.0f}}};
  first.DefaultFeatureWord = 0x20000;
  first.ExpansionWords = {1, 0x3F800000u, 0x40000000u, 0x40400000u};
  // Six values are two triples, which come back as two noise entries. A change here must be
  // matched in the count checked by the test below.
  first.NoiseTriples = {100, 10, 1, 300, 30, 3};
  first.DebugWords = {0, 0x100, 2, 7, 8};
  auto& profile = f.scans[1];
  profile.packetType = 21;
  profile.packet.Ranges = {{0, 1000}, {0, 1000}};
  // The second range has no centroid at all, so a segment with an empty list goes through the
  // decoding as well.
  profile.packet.Centroids = {{{100.05, 4}}, {}};
  profile.packet.DefaultFeatureWord = 0x20000;
  profile.packet.NoiseTriples = {100, 10, 1, 200, 30, 3};
  profile.packet.DebugWords = {0, 0x100, 2, 7, 8, 0x80000, 1, 0x04030201};
  profile.packet.Profile = {{1e4, -1.0, 40, {{3, {1, 2, 3}}, {20, {4, 5}}}}, {1e4, -2.0, 10, {{1, {6}}}}};
  return f;
}

// Runs the full comparison over one open reader with the include setting off and then on, and
// afterwards checks that the compared blocks were not empty.
TEST(MsScanDecoderTest, EncodedAdvancedScansDecodeAsTheReaderReadsThem) {
  const MsRawFileFixture fixture = AdvancedScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (const bool include : {false, true}) {
    // Has to come before the comparisons of this round, since the helper takes the flag from the
    // reader.
    reader->SetIncludeReferenceAndExceptionData(include);
    for (std::int32_t scan = 1; scan <= 3; ++scan) ExpectDecoderAgreesWithReader(*reader, scan, 66);
  }
  // The blocks were there to compare.
  const auto decoder = DecoderOf(*reader->ReadEncodedScan(1), 66);
  // Two absent blocks would compare as equal, so the counts are checked against the fixture: two
  // noise triples, one transient and 2 + 1 centroids.
  EXPECT_EQ(Values(decoder->DecodeAdvancedPacketData(false, nullptr)->NoiseData()).size(), 2u);
  ASSERT_EQ(decoder->DecodeExtendedScanData()->Transients().size(), 1u);
  EXPECT_EQ(decoder->DecodeSegmentedScan(false, nullptr)->PositionCount(), 3);
  const auto profile = DecoderOf(*reader->ReadEncodedScan(2), 66);
  // The profile scan is decoded with its calibrators, unlike the centroid scan above, which gets
  // null.
  EXPECT_GT(profile->DecodeSegmentedScan(false, reader->ReadEncodedScan(2)->MassCalibrators())->PositionCount(), 1);
}

TEST(MsScanDecoderTest, EncodedScansOfTheExampleFileDecodeAsTheReaderReadsThem) {
  // Linear-trap profile survey scans (type 19) and FT centroid scans (type 20).
  const ExampleRawFile example(16);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  // The scan numbers come from the example's own list, and the reader keeps the include setting it
  // was opened with.
  for (const auto& scan : example.Scans()) ExpectDecoderAgreesWithReader(*reader, scan.number, 66);
}

// The factory takes either an index record or scan statistics. Both decoders here share the same
// bytes, so a difference could come only from what the two descriptions supply.
TEST(MsScanDecoderTest, DecodesFromStatisticsAsFromTheIndexRecord) {
  const MsRawFileFixture fixture = AdvancedScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  const auto encoded = reader->ReadEncodedScan(1);
  // The statistics of the scan carry the same packet type, count and scan number.
  const auto stats = reader->GetScanStatsForScanNumber(1);
  const auto fromStats = MirevoAdapter::ScanDecoderFactory(encoded->ScanData(), stats, 66);
  const auto fromIndex = DecoderOf(*encoded, 66);
  ExpectSameSegmentedScan(*fromIndex->DecodeSegmentedScan(false, nullptr),
                          *fromStats->DecodeSegmentedScan(false, nullptr));
  EXPECT_EQ(fromStats->DecodeSegmentedScan(false, nullptr)->ScanNumber(), 1);
}

// The start address must be added to each position in the packet. Any read that left it out would
// land 24 bytes too early, in the filler or in the wrong part of the packet.
TEST(MsScanDecoderTest, APacketBehindOtherBytesDecodesFromItsStartAddress) {
  // Linear-trap profile (19), FT centroid (20) and FT profile (21) packets put behind 24 bytes
  // that are no packet's: decoded from address 24 they are the packets decoded alone.
  const ExampleRawFile example(4);
  const TempFile exampleFile(example.Build());
  const MsRawFileFixture fixture = AdvancedScans();
  const TempFile advancedFile(fixture.Build());
  // Collects what the two files really held, so that the check at the end fails if a generated
  // file stops producing one of the three layouts.
  std::vector<std::int32_t> typesSeen;
  for (const TempFile* file : {&exampleFile, &advancedFile}) {
    auto reader = OpenMs(*file);
    const std::int32_t last = reader->RunHeader()->LastSpectrum();
    for (std::int32_t scan = 1; scan <= last; ++scan) {
      SCOPED_TRACE("scan " + std::to_string(scan));
      const auto encoded = reader->ReadEncodedScan(scan);
      ASSERT_TRUE(encoded);
      // Only the low 16 bits are kept, so whatever stands above them cannot stop the match with
      // 19, 20 or 21.
      typesSeen.push_back(encoded->ScanIndex()->PacketType() & 0xFFFF);
      std::vector<std::uint8_t> behind(24, 0xEE);
      const auto bytes = Values(encoded->ScanData());
      behind.insert(behind.end(), bytes.begin(), bytes.end());
      // The class is constructed directly because its constructor takes the start address, which
      // the factory calls in these tests do not pass.
      MsScanDecoder moved(Corvane::Data::MakeSharedArray(std::move(behind)), 24, encoded->ScanIndex(), 66);
      const auto alone = DecoderOf(*encoded, 66);
      const auto calibrators = encoded->MassCalibrators();
      const auto want = alone->DecodeSegmentedScan(false, calibrators);
      // A packet that fails to decode gives an empty segmented scan, and two empty scans would
      // compare as equal. This makes sure there is something to compare.
      EXPECT_GT(want->PositionCount(), 0);
      ExpectSameSegmentedScan(*want, *moved.DecodeSegmentedScan(false, calibrators));
      ExpectSameCentroids(*alone->DecodeCentroidStream(false), *moved.DecodeCentroidStream(false));
      ExpectSameSimpleScan(*alone->DecodeSimplifiedScan(false, calibrators),
                           *moved.DecodeSimplifiedScan(false, calibrators));
    }
  }
  for (const std::int32_t type : {19, 20, 21}) {
    EXPECT_NE(std::find(typesSeen.begin(), typesSeen.end(), type), typesSeen.end()) << type;
  }
}

// ---- Packet types without a decoder ----

std::shared_ptr<DB::ScanStatistics> StatsOfType(std::int32_t packetType) {
  auto stats = std::make_shared<DB::ScanStatistics>();
  stats->SetPacketType(packetType);
  stats->SetScanNumber(9);
  return stats;
}

// Runs the call and returns the message of its failure, with the two flags telling which kind it
// was. Both stay false for any other library exception, and exceptions from outside the library
// are not caught.
std::string FailureOf(const std::function<void()>& call, bool& notImplemented, bool& notSupported) {
  // Cleared on each call, since the callers reuse the same two variables and an earlier result
  // would otherwise remain.
  notImplemented = notSupported = false;
  try {
    call();
  } catch (const Corvane::Data::NotImplementedException& e) {
    notImplemented = true;
    return e.what();
  } catch (const Corvane::Data::NotSupportedException& e) {
    notSupported = true;
    return e.what();
  } catch (const Corvane::Data::Exception& e) {
    return e.what();
  }
  // A call that does not throw gives this text, which matches no expected message, so a missing
  // failure shows up in the comparison.
  return "(no failure)";
}

// Each type must fail the same way through three decodings, be wrapped by the advanced data, and
// give an empty segmented scan. Type 30 has no name, so its message carries the number itself.
TEST(MsScanDecoderTest, PacketTypesWithoutADecoderFailWithTheirNames) {
  struct Case {
    std::int32_t type;
    const char* text;
  };
  const Case cases[] = {
      {4, "CompressedAccurateSpectrum is not yet implemented"},
      {6, "StandardUncalibratedSpectrum is not yet implemented"},
      {7, "AccurateMassProfileSpectrum is not yet implemented"},
      {22, "HighResolutionCompressedProfile is not yet implemented"},
      {23, "LowResolutionCompressedProfile is not yet implemented"},
      {3, "ProfileIndex not supported"},
      {8, "PdaUvDiscreteChannel not supported"},
      {12, "UvChannel not supported"},
      {13, "MassSpecAnalog not supported"},
      {25, "InvalidPacket not supported"},
      {30, "30 not supported"},
  };
  const auto bytes = Corvane::Data::MakeSharedArray(std::vector<std::uint8_t>(64, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Making the decoder succeeds even for these types; the failure comes only when something is
    // decoded.
    const auto decoder = MirevoAdapter::ScanDecoderFactory(bytes, StatsOfType(c.type), 66);
    bool notImplemented = false, notSupported = false;
    const std::vector<std::function<void()>> calls = {
        [&] { decoder->DecodeSimplifiedCentroids(false); },
        [&] { decoder->DecodeSimplifiedScan(false, nullptr); },
        [&] { decoder->DecodeCentroidStream(false); },
    };
    for (const auto& call : calls) {
      const std::string text = FailureOf(call, notImplemented, notSupported);
      EXPECT_EQ(text, c.text);
      // Every type without a decoder is a not-implemented failure, whatever its text.
      EXPECT_TRUE(notImplemented) << text;
      EXPECT_FALSE(notSupported) << text;
    }
    // The advanced data wrap the failure; the segmented scan is empty instead.
    const std::string wrapped = FailureOf([&] { decoder->DecodeAdvancedPacketData(false, nullptr); }, notImplemented,
                                          notSupported);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the prefix.
    EXPECT_EQ(wrapped.rfind("Error while retrieving noise and baseline data. ", 0), 0u) << wrapped;
    EXPECT_FALSE(notImplemented || notSupported);
    const auto empty = decoder->DecodeSegmentedScan(false, nullptr);
    EXPECT_EQ(empty->PositionCount(), 0);
    EXPECT_EQ(Values(empty->SegmentSizes()).size(), 0u);
    // Types without label peaks have no extended data to decode; codes above 25 count as
    // label-peak types, so their failure comes through, wrapped.
    if (c.type <= 25) {
      EXPECT_TRUE(decoder->DecodeExtendedScanData()->Transients().empty());
    } else {
      // Of the cases above only type 30 comes here, and the whole text is then "Error while
      // decoding extended data: 30 not supported".
      EXPECT_EQ(FailureOf([&] { decoder->DecodeExtendedScanData(); }, notImplemented, notSupported),
                std::string("Error while decoding extended data: ") + c.text);
    }
  }
}

TEST(MsScanDecoderTest, ExtendedDataFailuresAreWrapped) {
  // An FT centroid packet of eight zero bytes is too short for its header.
  const auto decoder = MirevoAdapter::ScanDecoderFactory(
      Corvane::Data::MakeSharedArray(std::vector<std::uint8_t>(8, 0)), StatsOfType(20), 66);
  bool notImplemented = false, notSupported = false;
  const std::string text = FailureOf([&] { decoder->DecodeExtendedScanData(); }, notImplemented, notSupported);
  // Only the prefix is compared, which leaves the wording of the inner failure free to change.
  EXPECT_EQ(text.rfind("Error while decoding extended data: ", 0), 0u) << text;
  // The same short bytes do not throw from the segmented scan, which comes back empty.
  EXPECT_EQ(decoder->DecodeSegmentedScan(false, nullptr)->PositionCount(), 0);
}

// ---- Revisions below 64 and from 64: the size of the profile-index records ----

// A profile packet (type 0) as one scan's bytes: the data words, then one index record per
// segment and a closing record, each 20 bytes below revision 64 and 28 from it.
std::vector<std::uint8_t> ProfileScanBytes(std::int32_t revision) {
  ByteBuilder b;
  // Seven words of 4 bytes make 28 bytes of data. The closing record below ends with the same 28,
  // so the two must change together.
  b.U32(5).U32(0x80000064).U32(0).U32(0x80000010).U32(0xB0000002).U32(1).U32(0x80000003);
  AppendProfileIndexRecords(b, {{100, 110, 0.5, 0}, {110, 120, 0.25, 16}, {0, 0, 0, 28}}, revision);
  return b.Take();
}

std::shared_ptr<StructWrappers::Scan::ScanIndex> ProfileEntry() {
  FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.ScanNumber = 4;
  s.PacketType = 0;
  // Counts the index records, closing one included, and not the segments. The start of the records
  // is worked out from it, so 2 would miss the first record.
  s.NumberPackets = 3;
  s.LowMass = 100;
  s.HighMass = 120;
  return std::make_shared<StructWrappers::Scan::ScanIndex>(s);
}

// Decodes the same spectrum in both record sizes, compares each result with the packet read in a
// file's layout, and then compares the two results with each other.
TEST(MsScanDecoderTest, ProfileRecordsLieAtTheEndByTheRevisionsRecordSize) {
  // 88 bytes are 28 of data and 3 * 20 of records; 112 are 28 and 3 * 28. The records therefore
  // start at byte 28 in both, and 64 is the first revision with the larger size.
  EXPECT_EQ(MsScanDecoder::SingleScanDataOffset(88, 3, 63), 88 - 3 * 20);
  EXPECT_EQ(MsScanDecoder::SingleScanDataOffset(112, 3, 64), 112 - 3 * 28);
  EXPECT_EQ(MsScanDecoder::SingleScanDataOffset(112, 3, 66), 112 - 3 * 28);

  std::vector<std::shared_ptr<DB::SegmentedScan>> scans;
  for (const std::int32_t revision : {63, 66}) {
    SCOPED_TRACE(revision);
    const auto bytes = ProfileScanBytes(revision);
    EXPECT_EQ(bytes.size(), 28u + 3u * (revision < 64 ? 20u : 28u));
    const auto decoder =
        MirevoAdapter::ScanDecoderFactory(Corvane::Data::MakeSharedArray(bytes), ProfileEntry(), revision);
    auto scan = decoder->DecodeSegmentedScan(false, nullptr);
    EXPECT_EQ(scan->ScanNumber(), 4);
    EXPECT_EQ(Values(scan->SegmentSizes()).size(), 2u);
    EXPECT_GT(scan->PositionCount(), 0);
    // The same packet in a file's layout (records where the entry points, data before them).
    const auto reader = std::make_shared<Readers::MemoryArrayReader>(bytes);
    StructWrappers::Packets::MsPacketOptions options;
    // Here the address given is that of the records, 28, right behind the data words, whereas the
    // decoder finds it from the length of the bytes.
    const auto packet = StructWrappers::Packets::PacketDecoders::CreateMsPacket(0, reader, 28, *ProfileEntry(),
                                                                                 revision, options);
    std::int32_t peaks = 0;
    // FormatSegmentedScan is given the total number of peaks over all segments, so it is summed up
    // first.
    for (const auto& segment : packet->SegmentPeaks()) peaks += static_cast<std::int32_t>(segment.DataPeaks().size());
    ExpectSameSegmentedScan(
        *Readers::RawFileAccessBase::FormatSegmentedScan(4, static_cast<std::int32_t>(packet->SegmentPeaks().size()),
                                                         peaks, packet->SegmentPeaks()),
        *scan);
    scans.push_back(std::move(scan));
  }
  // Both revisions hold the same spectrum.
  ExpectSameSegmentedScan(*scans[0], *scans[1]);
  // Read with the other revision's record size, the records are looked for in the wrong
  // place: the older bytes are too short for 28-byte records and give an empty scan.
  const auto older = MirevoAdapter::ScanDecoderFactory(Corvane::Data::MakeSharedArray(ProfileScanBytes(63)),
                                                       ProfileEntry(), 66);
  // Three 28-byte records counted back from the end of 88 bytes would begin at byte 4, among the
  // data words, and not at byte 28.
  EXPECT_EQ(older->DecodeSegmentedScan(false, nullptr)->PositionCount(), 0);
}

TEST(MsScanDecoderTest, IndexRecordCountsThatDoNotFitTheBytesFailCleanly) {
  // The profile-index layouts look for their records at the end of the bytes; a count that
  // puts them before the first byte, or none at all, is a clear failure, never a read
  // outside the bytes.
  const auto bytes = Corvane::Data::MakeSharedArray(ProfileScanBytes(66));
  for (const std::int32_t type : {0, 14, 16, 17, 24}) {
    // The 112 bytes have room for at most four 28-byte records, so 5 is the first count too large:
    // it would start at 112 - 140 = -28. The largest count times 28 does not fit in 32 bits, so
    // the check must hold there too.
    for (const std::int32_t count : {0, -1, 5, 1000000, std::numeric_limits<std::int32_t>::max()}) {
      SCOPED_TRACE(std::to_string(type) + " with " + std::to_string(count));
      auto stats = StatsOfType(type);
      stats->SetPacketCount(count);
      const auto decoder = MirevoAdapter::ScanDecoderFactory(bytes, stats, 66);
      // The simplified scan passes the failure on to the caller, while the segmented scan below
      // turns it into an empty result.
      EXPECT_THROW(decoder->DecodeSimplifiedScan(false, nullptr), Corvane::Data::Exception);
      EXPECT_EQ(decoder->DecodeSegmentedScan(false, nullptr)->PositionCount(), 0);
    }
  }
}

TEST(MsScanDecoderTest, AMissingIndexFails) {
  // The index is required and its absence fails in the factory itself. Null bytes are accepted
  // there and only matter when decoding.
  EXPECT_THROW(MirevoAdapter::ScanDecoderFactory(nullptr, nullptr, 66), Corvane::Data::ArgumentNullException);
  // No bytes decode as no packet data.
  const auto decoder = MirevoAdapter::ScanDecoderFactory(nullptr, StatsOfType(20), 66);
  EXPECT_EQ(decoder->DecodeSegmentedScan(false, nullptr)->PositionCount(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
