/*
 * Builds small scan records in memory, turns them into advanced packet bytes and checks the result
 * in two ways. Some tests read single words at known offsets, which pins the byte layout. Others
 * send the bytes through the packet decoder and compare points, labels, charges, widths and noise
 * with the record they began from. A record goes through Record::Build, Encode and then Words or
 * Decode, with ExpectLabels holding the rules for what a label loses on the way. The remaining
 * tests cover refused input and the static helper functions of the encoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/MemoryArrayReader.h"
#include "data/events/ScanEventBuilder.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/LabelPeak.h"
#include "data/spectra/SegmentedScan.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/DataPeak.h"
#include "scans/packets/PacketDecoders.h"
#include "tests/support/InMemoryExtendedScanData.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Data::MakeSharedArray;
using Corvane::Data::PeakOptions;
using Corvane::Data::Business::CentroidStream;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::NoiseAndBaseline;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::Business::SegmentedScan;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Public = Corvane::Data::Business::LabelPeak;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;

constexpr PeakOptions Sat = PeakOptions::Saturated, Frag = PeakOptions::Fragmented, Merg = PeakOptions::Merged,
                      Exc = PeakOptions::Exception, Ref = PeakOptions::Reference, Mod = PeakOptions::Modified,
                      None = PeakOptions::None;

// The tests fill this by position, so the member order matters: {200, 2, None, 0, 0.7} is mass
// 200, intensity 2, no flags, charge 0 and resolution 0.7.
struct Label {
  double Mass;
  double Intensity;
  PeakOptions Flags = PeakOptions::None;
  double Charge = 0;
  double Resolution = 0;
};

// Plain input for one scan, also filled by position in the test tables. A row such as {{}, {},
// labels, noise} leaves segments and ranges empty, so moving a member would silently change what
// those rows mean.
struct Record {
  std::vector<std::vector<std::pair<double, double>>> Segments;  // (position, intensity)
  std::vector<Range> Ranges;                                     // default: first to last position
  std::vector<Label> Labels;
  std::vector<NoiseAndBaseline> Noise;
  std::vector<double> Frequencies;
  std::vector<double> Calibrators;
  std::shared_ptr<InMemoryExtendedScanData> Extended;

  // Flattens the segments into one position list and one intensity list, with the segment sizes
  // telling where each segment ends. Labels go into a separate centroid stream and are not derived
  // from the points, so a record may have labels without points or points without labels.
  std::shared_ptr<MsInstrumentData> Build() const {
    auto data = std::make_shared<MsInstrumentData>();
    std::vector<double> positions, intensities;
    std::vector<std::int32_t> sizes;
    std::vector<Range> ranges = Ranges;
    for (const auto& segment : Segments) {
      for (const auto& [p, i] : segment) {
        positions.push_back(p);
        intensities.push_back(i);
      }
      sizes.push_back(static_cast<std::int32_t>(segment.size()));
      // This tests the member and not the local copy. The copy grows inside the loop, so testing
      // it would give a default range to the first segment only. An empty segment gets the range 0
      // to 0, which keeps one range per segment.
      if (Ranges.empty())
        ranges.emplace_back(segment.empty() ? 0 : segment.front().first, segment.empty() ? 0 : segment.back().first);
    }
    auto scan = std::make_shared<SegmentedScan>();
    scan->SetPositions(MakeSharedArray(positions));
    scan->SetIntensities(MakeSharedArray(intensities));
    // One zero flag per point keeps this array as long as the positions; flags under test are
    // carried by the labels instead.
    scan->SetFlags(MakeSharedArray(std::vector<PeakOptions>(positions.size())));
    scan->SetSegmentSizes(MakeSharedArray(sizes));
    scan->SetRanges(MakeSharedArray(ranges));
    data->SetScanData(scan);
    std::vector<Public> peaks;
    for (const Label& l : Labels) {
      Public p;
      p.SetMass(l.Mass);
      p.SetIntensity(l.Intensity);
      p.SetFlag(l.Flags);
      p.SetCharge(l.Charge);
      p.SetResolution(l.Resolution);
      peaks.push_back(p);
    }
    auto stream = std::make_shared<CentroidStream>();
    stream->SetLabelPeaks(peaks);
    data->SetCentroidData(stream);
    // Noise and frequencies are set only when given, so a record can reach an encoder with no
    // frequencies at all. BadRecordsAreRefused depends on that.
    if (!Noise.empty()) data->SetNoiseData(MakeSharedArray(Noise));
    if (!Frequencies.empty()) data->SetFrequencies(MakeSharedArray(Frequencies));
    auto event = std::make_shared<ScanEventBuilder>();
    // The order is kept because the encoder picks coefficients by their place in this list. The
    // event is attached even when the list is empty.
    for (const double c : Calibrators) event->AddMassCalibrator(c);
    data->SetEventData(event);
    data->SetExtendedData(Extended);
    return data;
  }
};

// Types 18 and 20 share one centroid encoder, so any difference between them in these tests comes
// from the decoders. An unknown type records a test failure and returns no bytes.
std::vector<std::uint8_t> Encode(std::int32_t type, const Record& record) {
  const auto data = record.Build();
  switch (type) {
    case 18:
    case 20: return AdvancedPacketBase::CompressCentroids(*data);
    case 19: return LinearTrapProfilePacket::CompressProfiles(*data);
    case 21: return FtProfilePacket::CompressProfiles(*data);
  }
  ADD_FAILURE() << type;
  return {};
}

// Reads little-endian words from a byte offset. It stops at the last whole word, so a packet that
// is too short gives a shorter list and a failed comparison instead of a read past the end.
std::vector<std::uint32_t> Words(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i < count && from + 4 * i + 4 <= bytes.size(); ++i) {
    words.push_back(LE::Load<std::uint32_t>(bytes.data() + from + 4 * i));
  }
  return words;
}

std::shared_ptr<IMsPacket> Decode(std::int32_t type, const std::vector<std::uint8_t>& bytes,
                                  const std::vector<double>& calibrators = {}) {
  MsPacketOptions options;
  // Labels flagged as reference or exception would otherwise be taken out of the label list, and
  // the label count would no longer match the record.
  options.IncludeRefPeaks = true;
  // The list is captured by value, so the callback stays valid if it is called after this function
  // has returned.
  options.MassCalibrators = [calibrators] { return calibrators; };
  Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct entry;
  return PacketDecoders::CreateMsPacket(type, std::make_shared<MemoryArrayReader>(bytes), 0,
                                        Corvane::Mirevo::StructWrappers::Scan::ScanIndex(entry), 66, options);
}

// Each row gives the eight header words and the total size. The words are segment count, profile
// words, centroid words, default feature word, then the word counts of the feature, expansion,
// noise and debug blocks.
TEST(AdvancedPacketEncodingTest, HeadersCountEveryBlock) {
  auto extended = std::make_shared<InMemoryExtendedScanData>();
  extended->segments.push_back(std::make_shared<InMemoryDataSegment>(0x80000, std::vector<std::uint8_t>(8, 7)));
  struct Case {
    std::int32_t Type;
    Record R;
    std::vector<std::uint32_t> Header;
    std::size_t Size;
  };
  // In the first row each point takes three words, a double mass and a float intensity, and one
  // word holds the count: 1 + 3 * 3 = 10. The size is 32 for the header, 8 for the range and 40
  // for the centroids, so 80. Type 21 writes one segment even for an empty record and takes its
  // centroids from the labels, so one label gives 1 + 3 = 4 centroid words.
  const Case cases[] = {
      {20, {{{{100, 1}, {101, 2}, {102, 3}}}}, {1, 0, 10, 0x10000, 0, 0, 0, 0}, 80},
      {18, {}, {0, 0, 0, 0x10000, 0, 0, 0, 0}, 32},
      {19, {{{}}}, {1, 0, 1, 0x10000, 0, 0, 0, 0}, 44},
      {21, {}, {1, 0, 1, 0x10080, 0, 0, 0, 0}, 44},
      {20, {{}, {}, {{100, 1, None, 0, 0.5}, {200, 2, None, 0, 0.7}}}, {0, 0, 0, 0x10000, 2, 3, 0, 0}, 32 + 8 + 12},
      {20, {{}, {}, {{100, 1, Sat}, {200, 2, None, 0, 0.7}}}, {0, 0, 0, 0x10100, 2, 0, 0, 0}, 32 + 8},
      {21, {{}, {}, {{100, 1, Sat}}}, {1, 0, 4, 0x10180, 1, 0, 0, 0}, 44 + 12 + 4},
      {20, {{}, {}, {}, {{100, 1, 2}, {200, 3, 4}}}, {0, 0, 0, 0x10000, 0, 0, 6, 0}, 32 + 24},
      {20, {{}, {}, {}, {}, {}, {}, extended}, {0, 0, 0, 0x10000, 0, 0, 0, 5}, 32 + 20},
  };
  // Rows five and six show that the first label decides about widths. With 0.5 first there are
  // three expansion words, a marker and two widths; with 0 first there are none, although the
  // second label has 0.7. A saturated label also adds 0x100 to the default feature word.
  for (const Case& c : cases) {
    const auto bytes = Encode(c.Type, c.R);
    EXPECT_EQ(Words(bytes, 0, 8), c.Header) << c.Type;
    EXPECT_EQ(bytes.size(), c.Size) << c.Type;
  }
  const auto twoWidths = Encode(20, {{}, {}, {{100, 1, None, 0, 0.5}, {200, 2, None, 0, 0.7}}});
  // Without segments the feature words follow the header directly, so two of them put the
  // expansion block at 32 + 2 * 4 = 40. It starts with the marker 1, then holds one float per
  // label.
  EXPECT_EQ(Words(twoWidths, 40, 3), (std::vector<std::uint32_t>{1, std::bit_cast<std::uint32_t>(0.5f),
                                                                  std::bit_cast<std::uint32_t>(0.7f)}));
  const auto debug = Encode(20, {{}, {}, {}, {}, {}, {}, extended});
  // The debug block is a leading zero word, the segment's header, its length in words and its
  // data. Eight bytes of 7 make two data words, so the block has five words.
  EXPECT_EQ(Words(debug, 32, 5), (std::vector<std::uint32_t>{0, 0x80000, 2, 0x07070707, 0x07070707}));
}

// A feature word holds the label index in its low 18 bits, option flags from bit 19 up and the
// charge in the top byte.
TEST(AdvancedPacketEncodingTest, FeatureWordsCarryIndexFlagsAndCharge) {
  Record r;
  for (int i = 0; i < 6; ++i) r.Labels.push_back({100.0 + i, 1});
  r.Labels[5] = {105, 1, Merg, 2};
  // The charge 258.7 is cut to 258 and only its low byte, 2, is kept. Exception, reference and
  // fragmented set bits 20, 21 and 23, which is 0xB00000, so with index 1 the word is 0x02B00001.
  r.Labels[1] = {101, 1, Exc | Ref | Frag, 258.7};
  const auto bytes = Encode(20, r);
  const auto words = Words(bytes, 32 + 0, 6);
  EXPECT_EQ(words[5], 0x02400005u);
  EXPECT_EQ(words[1], 0x02B00001u);
  EXPECT_EQ(words[0], 0u);
}

TEST(AdvancedPacketEncodingTest, ProfileGrids) {
  // Linear trap: the grid through the points.
  const auto lt = Encode(19, {{{{100.5, 4}, {101, 5}, {101.5, 6}}}, {Range(100, 102)}});
  // The profile block starts at 40, after 32 header bytes and 8 range bytes. Grid index 0 stands
  // for base plus one step, so a base of 100.0 and a step of 0.5 put the first point at 100.5.
  EXPECT_EQ(LE::Load<double>(lt.data() + 40), 100.0);
  EXPECT_EQ(LE::Load<double>(lt.data() + 48), 0.5);
  // From 56 on: one run, three grid words, then the run's start index 0 and its three points.
  EXPECT_EQ(Words(lt, 56, 4), (std::vector<std::uint32_t>{1, 3, 0, 3}));

  // FT: two runs on a grid of five frequencies, the zero points not stored.
  Record ft;
  for (const double f : {10.0, 11.0, 12.0, 13.0, 14.0}) ft.Frequencies.push_back(f);
  // The zeros at places 0 and 3 split the points into the runs 5, 6 and 7. Each run has a start
  // index, a point count and a residual, 12 bytes in all, before its float intensities.
  const double intensities[] = {0, 5, 6, 0, 7};
  ft.Segments.emplace_back();
  for (int i = 0; i < 5; ++i) ft.Segments[0].emplace_back(1000.0 / ft.Frequencies[i] + 0.5, intensities[i]);
  // The third calibrator is divided by the frequency, so the encoder finds 1000 / f for each point
  // and the added 0.5 is left over as the residual.
  ft.Calibrators = {0, 0, 1000, 0};
  const auto bytes = Encode(21, ft);
  // 24 bytes of segment header, two run headers and three intensities make 60 bytes, or 15 words.
  EXPECT_EQ(Words(bytes, 4, 1)[0], (24u + 2 * 12 + 3 * 4) / 4);
  // The base lies one step before the first frequency, 10 - 1 = 9. Indexes therefore count from 1:
  // frequency 11 has index 2 and frequency 14 has index 5.
  EXPECT_EQ(LE::Load<double>(bytes.data() + 40), 9.0);
  EXPECT_EQ(Words(bytes, 56, 2), (std::vector<std::uint32_t>{2, 5}));
  EXPECT_EQ(Words(bytes, 64, 2), (std::vector<std::uint32_t>{2, 2}));
  EXPECT_EQ(LE::Load<float>(bytes.data() + 72), 0.5f);
  EXPECT_EQ(Words(bytes, 84, 2), (std::vector<std::uint32_t>{5, 1}));
  EXPECT_EQ(LE::Load<float>(bytes.data() + 92), 0.5f);

  // A residual rising more than 0.00005 above the run's first opens a new run; falling never does.
  Record rising;
  // Without calibrators the residual is the mass itself. The second point is 0.00004 above the
  // first and stays in its run; the third is 0.00009 above and starts a new one; the fourth is
  // lower than the third and joins it. That gives two runs of two points, starting at indexes 1
  // and 3.
  rising.Segments = {{{100.0, 1}, {100.00004, 1}, {100.00009, 1}, {100.00001, 1}}};
  rising.Frequencies = {10, 11, 12, 13};
  const auto split = Encode(21, rising);
  EXPECT_EQ(Words(split, 56, 1)[0], 2u);  // subsegments
  EXPECT_EQ(Words(split, 64, 2), (std::vector<std::uint32_t>{1, 2}));
  // The second run begins after the first run's 12-byte header and its two 4-byte intensities.
  EXPECT_EQ(Words(split, 64 + 12 + 8, 2), (std::vector<std::uint32_t>{3, 2}));
  EXPECT_EQ(LE::Load<float>(split.data() + 64 + 12 + 8 + 8), static_cast<float>(100.00009));
}

TEST(AdvancedPacketEncodingTest, BadRecordsAreRefused) {
  Record noFrequencies;
  noFrequencies.Segments = {{{100, 1}, {101, 1}}};
  EXPECT_THROW(Encode(21, noFrequencies), Corvane::Data::IndexOutOfRangeException);
  Record flatGrid = noFrequencies;
  // Two equal frequencies give a grid step of zero, from which no index can be worked out.
  flatGrid.Frequencies = {10, 10};
  EXPECT_THROW(Encode(21, flatGrid), Corvane::Data::ArgumentOutOfRangeException);
  auto noRanges = Record{{{{100, 1}}}}.Build();
  // Build fills in a default range, so the ranges have to be removed afterwards. The segment count
  // is then set to 1 so that the scan still claims a segment.
  noRanges->ScanData()->SetRanges(nullptr);
  noRanges->ScanData()->SetSegmentCount(1);
  EXPECT_THROW(AdvancedPacketBase::CompressCentroids(*noRanges), Corvane::Data::ArgumentNullException);
  EXPECT_THROW(LinearTrapProfilePacket::CompressProfiles(*noRanges), Corvane::Data::ArgumentNullException);
}

// The options a label comes back with: bit 19 reads as saturated when any label was.
PeakOptions StoredFlags(PeakOptions f, bool anySaturated) {
  // These four options have a bit of their own in the feature word and come back unchanged.
  PeakOptions out = f & (Frag | Merg | Exc | Ref);
  // Saturated and modified share bit 19, and one flag in the default feature word tells which is
  // meant for the whole packet. A modified label next to a saturated one therefore comes back as
  // saturated.
  if (Corvane::Data::HasAnyFlag(f, Sat | Mod)) out |= anySaturated ? Sat : Mod;
  return out;
}

// Labels from index addressable on are expected without charge or flags. With readsFeatures false,
// charges and widths are expected as zero but flags are still compared. The function returns void
// because the ASSERT macros need that, and a failed one leaves only this function, not the test
// that called it.
void ExpectLabels(const IMsPacket& packet, const std::vector<Label>& labels, std::size_t addressable = SIZE_MAX,
                  bool readsFeatures = true) {
  const auto& got = packet.LabelPeaks();
  ASSERT_EQ(got.size(), labels.size());
  bool anySaturated = false;
  for (const Label& l : labels) anySaturated = anySaturated || Corvane::Data::HasAnyFlag(l.Flags, Sat);
  // This follows the encoder's rule: the first label's resolution decides whether widths are
  // stored for the whole packet.
  const bool widths = readsFeatures && !labels.empty() && labels[0].Resolution > 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ASSERT_EQ(got[i].Mass, labels[i].Mass) << i;
    // Masses are stored as doubles and must match exactly, while intensities are stored as floats,
    // so the expected value is rounded the same way.
    ASSERT_EQ(got[i].Intensity, static_cast<float>(labels[i].Intensity)) << i;
    ASSERT_EQ(got[i].Resolution, widths ? static_cast<float>(labels[i].Resolution) : 0.0f) << i;
    const bool named = i < addressable;
    ASSERT_EQ(got[i].Charge, named && readsFeatures ? static_cast<std::uint8_t>(labels[i].Charge) : 0) << i;
    ASSERT_EQ(DataPeak(got[i]).Options(), named ? StoredFlags(labels[i].Flags, anySaturated) : None) << i;
  }
}

TEST(AdvancedPacketEncodingTest, CentroidPacketsReadBack) {
  // The values reach the edges of the format: 1e30 is changed by rounding to float, and 255 is the
  // largest charge that fits in one byte.
  const std::vector<Label> flagged = {{100.25, 10, Mod, 1, 0.5}, {150.125, 20, Frag | Ref, 3, 0.25},
                                      {300.5, 1e30, Exc | Merg, 255, 1.5}};
  std::vector<Label> saturated = flagged;
  saturated[0].Flags = Sat;
  // One saturated and one modified label in the same packet exercise the shared bit: both must
  // read back as saturated.
  saturated[2].Flags = Mod;
  const std::vector<Record> records = {
      {},
      {{{{100.25, 10}}}, {}, {{100.25, 10, Sat}}},
      {{{{100.25, 10}, {150.125, 20}}, {{300.5, 1e30}}}, {}, flagged, {{100, 1, 2}, {300, 3, 4}}},
      {{{{100.25, 10}, {150.125, 20}}, {{300.5, 1e30}}}, {}, saturated},
  };
  for (const std::int32_t type : {18, 20}) {
    for (const Record& r : records) {
      const auto packet = Decode(type, Encode(type, r));
      ASSERT_NE(packet, nullptr);
      // The points in order (with labels, the decoder gathers them in the first segment).
      ASSERT_EQ(packet->SegmentPeaks().size(), r.Segments.size());
      // Points are compared as one flat list, because the split into segments differs between
      // packets with and without labels.
      std::vector<std::pair<double, double>> got, want;
      for (const auto& segment : packet->SegmentPeaks()) {
        for (const DataPeak& p : segment.DataPeaks()) got.emplace_back(p.Position(), p.Intensity());
      }
      for (const auto& segment : r.Segments) {
        for (const auto& [p, i] : segment) want.emplace_back(p, static_cast<float>(i));
      }
      EXPECT_EQ(got, want) << type;
      // The linear-trap centroid decoder reads no widths, charges or noise.
      ExpectLabels(*packet, r.Labels, SIZE_MAX, type == 20);
      const auto noise = packet->NoiseAndBaselines();
      // The sizes must agree before the loop below indexes both lists.
      ASSERT_EQ(noise.size(), type == 20 ? r.Noise.size() : 0u);
      for (std::size_t n = 0; n < noise.size(); ++n) EXPECT_EQ(noise[n].Noise(), r.Noise[n].Noise());
    }
  }
}

TEST(AdvancedPacketEncodingTest, LabelsPastTheLastIndexKeepTheDefault) {
  Record r;
  // The index field has 18 bits, so it can name the labels 0 to 262143. The two labels after that
  // get no feature word.
  const std::size_t addressable = std::size_t{1} << 18;
  // A centroid packet's labels are its points.
  r.Segments.emplace_back();
  for (std::size_t i = 0; i < addressable + 2; ++i) {
    // Every label has a flag and a charge of 2, so the missing feature words of the last two show
    // up as no options and charge 0, while their masses and intensities still come back.
    r.Labels.push_back({100.0 + 0.001 * static_cast<double>(i), 1, (i % 2) ? Merg : Frag, 2});
    r.Segments[0].emplace_back(r.Labels.back().Mass, 1);
  }
  const auto packet = Decode(20, Encode(20, r));
  ExpectLabels(*packet, r.Labels, addressable);
}

TEST(AdvancedPacketEncodingTest, ProfilePacketsReadBack) {
  // Linear trap: evenly spaced points wherever the range starts.
  const Record lt = {{{{100.5, 4}, {101, 5}, {101.5, 6}}, {{200, 1}, {200.25, 0}, {200.5, 2}}},
                     {Range(100, 102), Range(150, 201)},
                     {{101, 5, Merg}, {200.5, 2}}};
  const auto ltPacket = Decode(19, Encode(19, lt));
  ASSERT_NE(ltPacket, nullptr);
  ASSERT_EQ(ltPacket->SegmentPeaks().size(), 2u);
  for (std::size_t s = 0; s < 2; ++s) {
    std::vector<std::pair<double, double>> got;
    for (const DataPeak& p : ltPacket->SegmentPeaks()[s].DataPeaks()) {
      // The decoder may add zero points around the stored ones, so only positive intensities are
      // compared. The stored zero at 200.25 is dropped from both lists for the same reason.
      if (p.Intensity() > 0) got.emplace_back(p.Position(), p.Intensity());
    }
    std::vector<std::pair<double, double>> want;
    for (const auto& p : lt.Segments[s]) {
      if (p.second > 0) want.push_back(p);
    }
    EXPECT_EQ(got, want) << s;
  }
  ExpectLabels(*ltPacket, lt.Labels);

  // FT: masses from frequency and calibration plus the residual of each run's first point.
  const std::vector<double> calibrators = {0, 0, 1e12, 3e15, 0};
  Record ft;
  ft.Calibrators = calibrators;
  std::vector<std::pair<double, double>> points;
  const double intensities[] = {0, 5, 6, 0, 0, 7, 8, 9, 0};
  for (int i = 0; i < 9; ++i) {
    const double f = 200000.0 - i;
    // The zeros at places 3 and 4 separate the two runs, so points 1 and 2 share the residual near
    // 0.001 and points 5 to 7 the one near 0.002.
    const double residual = i < 5 ? 0.001 : 0.002;
    points.emplace_back(1e12 / f + 3e15 / (f * f) + residual, intensities[i]);
    ft.Frequencies.push_back(f);
  }
  ft.Segments = {points};
  ft.Labels = {{points[2].first, 6, Sat}};
  const auto ftPacket = Decode(21, Encode(21, ft), calibrators);
  ASSERT_NE(ftPacket, nullptr);
  std::vector<double> got;
  for (const DataPeak& p : ftPacket->SegmentPeaks().at(0).DataPeaks()) {
    if (p.Intensity() > 0) got.push_back(p.Position());
  }
  // The residual the encoder finds, and the mass the decoder makes of a run's first residual.
  auto residual = [&](int i) {
    const double f = 200000.0 - i;
    // Rounding depends on the order of these terms, and the result is later compared bit for bit,
    // so the expression should not be rearranged.
    return points[static_cast<std::size_t>(i)].first - (3e15 / (f * f) + 1e12 / f + 0.0 / ((f * f) * (f * f)));
  };
  std::vector<double> want;
  for (int i = 0; i < 9; ++i) {
    if (intensities[i] <= 0) continue;
    const double f = 200000.0 - i;
    // A run stores a single residual, that of its first point, as a float. Point 2 is therefore
    // rebuilt from the residual of point 1, and points 6 and 7 from that of point 5.
    const float offset = static_cast<float>(residual(i < 5 ? 1 : 5));
    // This equals the calibration formula used above but is nested differently and rounds
    // differently. It has to keep the decoder's form for the exact comparison to hold.
    want.push_back(static_cast<double>(offset) + (1e12 + 3e15 / f) / f);
  }
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << std::setprecision(17) << i << " " << got[i] << " " << want[i];
  ExpectLabels(*ftPacket, ft.Labels);
}

}  // namespace
}  // namespace VelmorPexton::Testing

namespace VelmorPexton::Testing {
namespace {

TEST(AdvancedPacketEncodingTest, LabelHelpers) {
  std::vector<Public> peaks(6);
  const double masses[] = {50, 100, 150, 250, 400, 900};
  for (int i = 0; i < 6; ++i) peaks[i].SetMass(masses[i]);
  peaks[5].SetFlag(Merg);
  peaks[5].SetCharge(2);
  // By the high end of each range; what is left over counts for the last segment.
  EXPECT_EQ(AdvancedPacketBase::CalculateLabelsPerSegment(3, peaks, {Range(0, 100), Range(100, 200), Range(200, 300)}),
            (std::vector<std::int32_t>{2, 1, 3}));
  EXPECT_TRUE(AdvancedPacketBase::CalculateLabelsPerSegment(0, peaks, {}).empty());

  std::vector<std::uint32_t> features;
  std::vector<float> widths;
  // The return value tells whether any label is saturated. One feature word is written per label,
  // even for labels without flags or charge.
  EXPECT_FALSE(AdvancedPacketBase::ExtractLabelsInfo(peaks, true, features, widths));
  EXPECT_EQ(features.size(), 6u);
  EXPECT_EQ(features[5], 0x02400005u);
  EXPECT_EQ(widths.size(), 6u);
  peaks[0].SetFlag(Sat);
  // The same vectors are passed again to show that old content is replaced: word 0 changes to bit
  // 19 with index 0, and the widths are emptied because none were asked for.
  EXPECT_TRUE(AdvancedPacketBase::ExtractLabelsInfo(peaks, false, features, widths));
  EXPECT_EQ(features[0], 0x80000u);
  EXPECT_TRUE(widths.empty());

  // Starting from true shows that a null stream makes the call write false and not just leave the
  // value alone.
  bool hasWidths = true;
  EXPECT_TRUE(AdvancedPacketBase::GetLabelPeaks(nullptr, hasWidths).empty());
  EXPECT_FALSE(hasWidths);
  CentroidStream stream;
  // One resolution on the first peak is enough to report widths for the stream; the other five are
  // still zero.
  peaks[0].SetResolution(7000);
  stream.SetLabelPeaks(peaks);
  EXPECT_EQ(AdvancedPacketBase::GetLabelPeaks(&stream, hasWidths).size(), 6u);
  EXPECT_TRUE(hasWidths);

  // The start value 9 shows which outputs are written. Three calibrators are too few and change
  // nothing. Four skip the first and give 2, 3, 4 with the last output set to 0; a fifth
  // calibrator fills that last output.
  double c0 = 9, c1 = 9, c2 = 9, c3 = 9;
  ScanEventBuilder three;
  for (const double c : {1.0, 2.0, 3.0}) three.AddMassCalibrator(c);
  AdvancedPacketBase::GetCoeffValues(&three, c0, c1, c2, c3);
  EXPECT_EQ((std::vector<double>{c0, c1, c2, c3}), (std::vector<double>{9, 9, 9, 9}));
  ScanEventBuilder four;
  for (const double c : {1.0, 2.0, 3.0, 4.0}) four.AddMassCalibrator(c);
  AdvancedPacketBase::GetCoeffValues(&four, c0, c1, c2, c3);
  EXPECT_EQ((std::vector<double>{c0, c1, c2, c3}), (std::vector<double>{2, 3, 4, 0}));
  four.AddMassCalibrator(5.0);
  AdvancedPacketBase::GetCoeffValues(&four, c0, c1, c2, c3);
  EXPECT_EQ(c3, 5.0);
  EXPECT_EQ(FtProfilePacket::IncreaseMass(100.0), 100.00001);
}

}  // namespace
}  // namespace VelmorPexton::Testing
