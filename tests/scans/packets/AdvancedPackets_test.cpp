/*
 * Lays out advanced packets word by word and checks what the centroid and profile decoders make of
 * them. A PacketLayout describes the blocks, BuildAdvancedPacket turns it into bytes, and a packet
 * class parses those bytes in its constructor, so bad input shows up as an exception there. The
 * default feature word matters in most tests: it decides whether labels are built, how masses are
 * stored and what shared flag bits mean. The last tests damage a packet that has every block and
 * require that decoding either works or fails with the library's own exception type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/packets/AdvancedCentroidPackets.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/PacketDecoders.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/PacketBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using PacketLayout = AdvancedPacketSpec;
using Corvane::Data::PeakOptions;

// The bytes are taken by value, so a test can pass the same named vector several times and each
// packet reads its own copy.
ReaderPtr Reader(std::vector<std::uint8_t> bytes) { return std::make_shared<MemoryArrayReader>(std::move(bytes)); }

// Three centroids split one and two over neighbouring ranges. An index into the packet runs across
// segments, so index 1 is the mass 210, the first centroid of the second segment.
PacketLayout TwoSegments(std::uint32_t defaultWord) {
  PacketLayout s;
  s.Ranges = {{100, 200}, {200, 300}};
  s.Centroids = {{{150, 10}}, {{210, 20}, {250, 30}}};
  s.DefaultFeatureWord = defaultWord;
  return s;
}

TEST(AdvancedPacketsTest, LabelsWithDefaultChargeGoToTheFirstSegment) {
  // A charge of 1 in the top byte of the default word is enough to have labels built, without any
  // feature words.
  FtCentroidPacket packet(Reader(BuildAdvancedPacket(TwoSegments(0x01000000))), 0, 66);
  ASSERT_EQ(packet.LabelPeaks().size(), 3u);
  for (const LabelPeak& l : packet.LabelPeaks()) EXPECT_EQ(l.Charge, 1);
  // The counts still describe the packet's own segments, although the points of both have been
  // gathered in the first one.
  EXPECT_EQ(packet.CentroidCounts(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(packet.SegmentPeaks()[0].DataPeaks().size(), 3u);
  EXPECT_TRUE(packet.SegmentPeaks()[1].DataPeaks().empty());
  EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].DataPeaks()[2].Position(), 250.0);
}

TEST(AdvancedPacketsTest, WithoutLabelsCentroidsStayInTheirSegments) {
  // Neither word leads to labels. The second equals 0x3FFFF, with all 18 low bits set, and gives
  // none although it contains 0x20000, which builds labels when it stands alone.
  for (const std::uint32_t d : {0u, 0x20000u | 0x3FFFFu}) {
    FtCentroidPacket packet(Reader(BuildAdvancedPacket(TwoSegments(d))), 0, 66);
    EXPECT_TRUE(packet.LabelPeaks().empty()) << d;
    EXPECT_EQ(packet.SegmentPeaks()[0].DataPeaks().size(), 1u);
    EXPECT_EQ(packet.SegmentPeaks()[1].DataPeaks().size(), 2u);
  }
  // Bits 16 and 6: float32 masses after all.
  PacketLayout s = TwoSegments(0x10000 | 64);
  FtCentroidPacket packet(Reader(BuildAdvancedPacket(s)), 0, 66);
  EXPECT_FALSE(packet.HasAccurateMassCentroids());
  // Three points in the first segment show that this default word also builds labels.
  ASSERT_EQ(packet.SegmentPeaks()[0].DataPeaks().size(), 3u);
  EXPECT_DOUBLE_EQ(packet.SegmentPeaks()[0].DataPeaks()[2].Position(), 250.0);
  PacketLayout accurate = TwoSegments(0x10000);
  // This mass has more digits than a 32-bit float can hold, so reading it back proves that 0x10000
  // without bit 6 means double masses.
  accurate.Centroids[0][0].Mass = 150.123456789;
  FtCentroidPacket precise(Reader(BuildAdvancedPacket(accurate)), 0, 66);
  EXPECT_DOUBLE_EQ(precise.SegmentPeaks()[0].DataPeaks()[0].Position(), 150.123456789);
}

TEST(AdvancedPacketsTest, FeatureWordsSetChargeFlagsAndMoveReferencePeaks) {
  PacketLayout s;
  s.Ranges = {{0, 1000}};
  s.Centroids = {{{100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}, {600, 6}}};
  s.DefaultFeatureWord = 0x20000;
  // The first word is charge 3 with bits 20 and 21 on index 5, the centroid at 600. The second is
  // bit 19 on index 1, the centroid at 200.
  s.FeatureWords = {0x03300005, 0x00080001};
  const auto bytes = BuildAdvancedPacket(s);
  // With reference peaks not wanted, the flagged label moves out of the label list, leaving five.
  // With them wanted it appears in both lists, which gives six and one.
  FtCentroidPacket without(Reader(bytes), 0, 66, false);
  ASSERT_EQ(without.LabelPeaks().size(), 5u);
  ASSERT_EQ(without.ReferencePeakArray().size(), 1u);
  EXPECT_EQ(without.ReferencePeakArray()[0].Charge, 3);
  EXPECT_EQ(without.ReferencePeakArray()[0].Flags(),
            PacketConstants::LabelExceptionMask | PacketConstants::LabelReferenceMask);
  EXPECT_EQ(without.LabelPeaks()[1].Flags(), PacketConstants::LabelModifiedMask);
  FtCentroidPacket with(Reader(bytes), 0, 66, true);
  EXPECT_EQ(with.LabelPeaks().size(), 6u);
  EXPECT_EQ(with.ReferencePeakArray().size(), 1u);
  // Bit 8 of the default word changes the meaning of bit 19 from modified to saturated. The
  // earlier packets keep the old meaning because their bytes were built before this change.
  s.DefaultFeatureWord = 0x20000 | 256;
  FtCentroidPacket saturated(Reader(BuildAdvancedPacket(s)), 0, 66, true);
  EXPECT_EQ(saturated.LabelPeaks()[1].Flags(), PacketConstants::LabelSaturatedMask);
}

TEST(AdvancedPacketsTest, WidthsNoiseAndDebugBlocks) {
  PacketLayout s = TwoSegments(0x20000);
  s.ExpansionWords = {1, 0x3F800000u, 0x40000000u, 0x40400000u};  // marker 1, widths 1, 2, 3
  s.NoiseTriples = {100, 10, 1, 300, 30, 3};
  s.DebugWords = {0, 0x100, 2, 7, 8};
  FtCentroidPacket packet(Reader(BuildAdvancedPacket(s)), 0, 66);
  ASSERT_EQ(packet.LabelPeaks().size(), 3u);
  EXPECT_FLOAT_EQ(packet.LabelPeaks()[2].Resolution, 3.0f);
  // Noise is interpolated by mass between the two noise entries. The label at 210 lies 110 of 200
  // units past 100, so its noise is 10 + 0.55 * 20 = 21.
  EXPECT_FLOAT_EQ(packet.LabelPeaks()[1].Noise, 21.0f);
  EXPECT_EQ(packet.NoiseAndBaselines().size(), 2u);
  const auto extended = packet.ExtendedData();
  ASSERT_EQ(extended->Transients().size(), 1u);
  EXPECT_EQ(*extended->Transients()[0]->Data(), (std::vector<std::int32_t>{7, 8}));
  // The raw block is returned whole, with its leading word, header and length: five words, 20
  // bytes.
  EXPECT_EQ(packet.DebugData().size(), 20u);
  // Marker 0: no widths, and the noise block is read from right after the marker, even when
  // the header states a longer expansion block (its spare word is then read as noise).
  s.ExpansionWords = {0};
  s.DebugWords = {0, 1, 5};
  FtCentroidPacket zero(Reader(BuildAdvancedPacket(s)), 0, 66);
  EXPECT_FLOAT_EQ(zero.NoiseAndBaselines()[1].Noise(), 30.0f);
  {
    PacketLayout longer = s;
    longer.ExpansionWords = {0, 0x42C80000u};  // marker 0, then the float 100
    // Read from the spare word on: (100, 10, 1), (300, 30, 3), and the last noise word becomes
    // the debug block's leading word, so the debug words shift by one as well.
    longer.NoiseTriples = {10, 1, 300, 30, 3, 0};
    // The closing zero keeps the stated length at five words. Debug reading starts one word early,
    // on the last noise word, and so ends before this zero.
    longer.DebugWords = {0x100, 2, 7, 8, 0};
    FtCentroidPacket shifted(Reader(BuildAdvancedPacket(longer)), 0, 66);
    ASSERT_EQ(shifted.NoiseAndBaselines().size(), 2u);
    EXPECT_FLOAT_EQ(shifted.NoiseAndBaselines()[0].Mass(), 100.0f);
    EXPECT_FLOAT_EQ(shifted.NoiseAndBaselines()[1].Baseline(), 3.0f);
    EXPECT_FLOAT_EQ(shifted.LabelPeaks()[0].Resolution, 0.0f);
    ASSERT_EQ(shifted.ExtendedData()->Transients().size(), 1u);
    EXPECT_EQ(*shifted.ExtendedData()->Transients()[0]->Data(), (std::vector<std::int32_t>{7, 8}));
  }
  EXPECT_FLOAT_EQ(zero.LabelPeaks()[0].Resolution, 0.0f);
  // A bad debug block does not stop the packet from being built, and labels and noise are still
  // readable. It is reported only when ExtendedData is called, while DebugData still returns the
  // raw 12 bytes. The message is compared too, which EXPECT_THROW cannot do.
  try {
    zero.ExtendedData();
    FAIL();
  } catch (const Corvane::Data::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Invalid debug data format");
  }
  EXPECT_EQ(zero.DebugData().size(), 12u);
}

// Zero gives the shortest accepted list, four coefficients; another value adds the fifth. The mass
// is 1e6 / f, plus c4 / f^4 when the fifth is present.
std::vector<double> Calibration(double c4) {
  return c4 == 0 ? std::vector<double>{0, 0, 1e6, 0} : std::vector<double>{0, 0, 1e6, 0, c4};
}

TEST(AdvancedPacketsTest, FtProfileMassesAndZeroPoints) {
  PacketLayout s;
  s.Ranges = {{0, 1000}};
  s.Centroids = {{}};
  // Grid: frequency 1e4 at index 0, falling so that masses rise.
  PacketLayout::ProfileSegment seg{1e4, -1.0, 100, {{10, {1, 2}}, {17, {3}}, {40, {4}}, {79, {5}}}};
  s.Profile = {seg};
  const auto bytes = BuildAdvancedPacket(s);
  FtProfilePacket packet(Reader(bytes), 0, [] { return Calibration(0); }, 66);
  const auto& points = packet.SegmentPeaks()[0].DataPeaks();
  std::vector<double> grid;
  // The grid falls by 1 from 1e4, so this subtraction turns a frequency back into its grid index.
  for (const DataPeak& p : points) grid.push_back(1e4 - p.Frequency());
  // 1–9 is a gap of 9: four and four; 12–16 a gap of 5: all; the trailing gap 80–99: 80–83, 97–100.
  const std::vector<double> want = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 36, 37, 38, 39, 40, 41, 42, 43,
                                    44, 75, 76, 77, 78, 79, 80, 81, 82, 83, 97, 98, 99, 100};
  // A longer gap keeps four zeros at each end: 18 to 39 holds 22 points, of which 18 to 21 and 36
  // to 39 remain. The kept zeros bring the line down to the baseline on both sides of a peak.
  EXPECT_EQ(grid, want);
  EXPECT_NEAR(packet.CalculateMassWithoutCoeff3(0.0f, 1e4), 100.0, 1e-12);
  FtProfilePacket fifth(Reader(bytes), 0, [] { return Calibration(1e12); }, 66);
  // The fifth coefficient adds 1e12 / (1e4)^4 = 0.0001 to the mass of 100.
  EXPECT_NEAR(fifth.CalculateMass(0.0f, 1e4), 100.0001, 1e-9);
  // The callback is called while the packet is being built, so a list of three coefficients
  // already fails in the constructor.
  try {
    FtProfilePacket(Reader(bytes), 0, [] { return std::vector<double>{1, 2, 3}; }, 66);
    FAIL();
  } catch (const Corvane::Data::Exception& e) {
    EXPECT_STREQ(e.what(), "Not enough mass calibration coefficients!");
  }
}

TEST(AdvancedPacketsTest, LinearTrapProfileFillsAndOverlaps) {
  PacketLayout s;
  s.Ranges = {{100, 101}};
  s.Centroids = {{}};
  s.Profile = {{100.0, 0.1, 10, {{2, {5, 6, 7}}}}};
  const auto bytes = BuildAdvancedPacket(s);
  LinearTrapProfilePacket filled(Reader(bytes), 0, 66, false, PacketFeatures::All, true);
  const auto& f = filled.SegmentPeaks()[0].DataPeaks();
  // A grid of 10 words gives nine points, 100.1 to 100.9, as index 0 is one step above the base.
  // The run starts at index 2, so its first value, 5, lies at 100.3.
  ASSERT_EQ(f.size(), 9u);
  EXPECT_NEAR(f[0].Position(), 100.1, 1e-9);
  EXPECT_DOUBLE_EQ(f[2].Intensity(), 5.0);
  EXPECT_NEAR(f[8].Position(), 100.9, 1e-9);
  LinearTrapProfilePacket bare(Reader(bytes), 0, 66, false, PacketFeatures::All, false);
  EXPECT_EQ(bare.SegmentPeaks()[0].DataPeaks().size(), 3u);

  // The first run covers the positions 1, 2 and 3, and the second starts at index 1, which is
  // position 2. The later run replaces the values of the earlier one, giving 1, 8, 9 without
  // repeated positions.
  s.Profile = {{0.0, 1.0, 0, {{0, {1, 2, 3}}, {1, {8, 9}}}}};
  const auto overlap = BuildAdvancedPacket(s);
  LinearTrapProfilePacket lt(Reader(overlap), 0, 66, false, PacketFeatures::All, false);
  const auto& o = lt.SegmentPeaks()[0].DataPeaks();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_DOUBLE_EQ(o[1].Position(), 2.0);
  EXPECT_DOUBLE_EQ(o[1].Intensity(), 8.0);
  EXPECT_DOUBLE_EQ(o[2].Intensity(), 9.0);
  SimplifiedLinearTrapProfilePacket simple(Reader(overlap), 0, 66);
  EXPECT_EQ(simple.Mass(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(simple.Intensity(), (std::vector<double>{1, 8, 9}));
  // A hostile grid does not fill billions of zeros; a large real one still fills.
  for (const std::uint32_t hostile : {0xFFFFFFFFu, (1u << 22) + 3}) {
    s.Profile = {{0.0, 1.0, hostile, {{0, {1}}}}};
    EXPECT_THROW(LinearTrapProfilePacket(Reader(BuildAdvancedPacket(s)), 0, 66),
                 Corvane::Data::IndexOutOfRangeException)
        << hostile;
  }
  s.Profile = {{0.0, 1.0, 200'000, {{0, {1}}}}};
  LinearTrapProfilePacket large(Reader(BuildAdvancedPacket(s)), 0, 66, false, PacketFeatures::All, true);
  // One point fewer than the grid words, as in the small grid above.
  EXPECT_EQ(large.SegmentPeaks()[0].DataPeaks().size(), 199'999u);
}

TEST(AdvancedPacketsTest, SimplifiedFtCentroidsAsPlainArrays) {
  struct Case {
    const char* name;
    std::uint32_t defaultWord;
    std::vector<std::uint32_t> features;
    bool includeRefPeaks;
    std::vector<double> intensities;
  };
  // Labels are never built here: the arrays come from the centroid block across segments, and
  // a feature word's centroid loses its intensity only when the default options hold Reference
  // or Exception and reference peaks are not wanted.
  const Case cases[] = {
      {"plain", 0, {}, false, {10, 20, 30}},
      {"default reference, feature word 1", 0x200000, {1}, false, {10, 0, 30}},
      {"default exception, feature word 2", 0x100000, {2}, false, {10, 20, 0}},
      {"default reference, reference peaks wanted", 0x200000, {1}, true, {10, 20, 30}},
      {"the word's own flags are not applied", 0, {0x00200001}, false, {10, 20, 30}},
      {"charge default with a label switch still reads the block", 0x01020000, {}, false, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketLayout s = TwoSegments(c.defaultWord);
    s.FeatureWords = c.features;
    SimplifiedFtCentroidPacket packet(Reader(BuildAdvancedPacket(s)), 0, 66, c.includeRefPeaks);
    // Masses stay in place even where an intensity is zeroed, so both arrays keep the same length
    // and order.
    EXPECT_EQ(packet.Mass(), (std::vector<double>{150, 210, 250}));
    EXPECT_EQ(packet.Intensity(), c.intensities);
    EXPECT_TRUE(packet.LabelPeaks().empty());
  }
  PacketLayout beyond = TwoSegments(0);
  // Three centroids have the indexes 0 to 2, so 3 is out of range. It is refused even though the
  // default word holds no option that would zero an intensity.
  beyond.FeatureWords = {3};
  EXPECT_THROW(SimplifiedFtCentroidPacket(Reader(BuildAdvancedPacket(beyond)), 0, 66),
               Corvane::Data::IndexOutOfRangeException);
  // A layout without segments is valid input and gives two empty arrays.
  SimplifiedFtCentroidPacket empty(Reader(BuildAdvancedPacket(PacketLayout{})), 0, 66);
  EXPECT_TRUE(empty.Mass().empty());
  EXPECT_TRUE(empty.Intensity().empty());
  const auto dispatched =
      PacketDecoders::CreateSimpleMsPacket(20, Reader(BuildAdvancedPacket(TwoSegments(0))), 0, 66, {});
  // The cast checks which class was chosen for type 20; the mass count alone would not show that.
  ASSERT_NE(std::dynamic_pointer_cast<SimplifiedFtCentroidPacket>(dispatched), nullptr);
  EXPECT_EQ(dispatched->Mass().size(), 3u);
}

// The reference peak has mass 100.11 and intensity 3, over stored points of 1, 5 and 2. The points
// 1 and 2 are not above it and get its option; 5 is above it and stays unmarked. When reference
// peaks are not wanted, the marked points also lose their intensity.
TEST(AdvancedPacketsTest, FtProfileMarksPointsUnderAReferencePeak) {
  // Masses 1e6 / (1e4 - i): grid 10, 11, 12 lie at about 100.100, 100.110 and 100.120.
  struct Case {
    const char* name;
    std::uint32_t feature;  // the flag word of centroid 0
    std::size_t centroids;  // in the one segment
    std::size_t subsegments;
    bool includeRefPeaks;
    PeakOptions marked;     // the options of the points at or below the peak's intensity
    double markedIntensity;
  };
  const Case cases[] = {
      {"reference, removed", 0x200000, 1, 1, false, PeakOptions::Reference, 0.0},
      {"reference, kept", 0x200000, 1, 1, true, PeakOptions::Reference, 1.0},
      {"exception, removed", 0x100000, 1, 1, false, PeakOptions::Exception, 0.0},
      {"two subsegments, two centroids", 0x200000, 2, 2, false, PeakOptions::Reference, 0.0},
      {"one subsegment and two centroids: not marked", 0x200000, 2, 1, false, PeakOptions::None, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketLayout s;
    s.Ranges = {{100, 101}};
    s.DefaultFeatureWord = 0x20000;
    s.Centroids = {{{100.11, 3}}};
    // The second centroid lies outside the stored run. Marking still happens when there are two
    // runs for the two centroids, but not when there is only one run.
    if (c.centroids == 2) s.Centroids[0].push_back({100.5, 9});
    s.FeatureWords = {c.feature};
    PacketLayout::ProfileSegment seg{1e4, -1.0, 0, {{10, {1, 5, 2}}}};
    if (c.subsegments == 2) seg.SubSegments.push_back({50, {7}});
    // The grid size is one more than the last stored index, 50 or 12.
    seg.NumExpandedWords = c.subsegments == 2 ? 51 : 13;
    s.Profile = {seg};
    FtProfilePacket packet(Reader(BuildAdvancedPacket(s)), 0, [] { return Calibration(0); }, 66, c.includeRefPeaks);
    // The peak is listed here whether reference peaks are wanted or not; the setting changes only
    // what happens to the profile points.
    ASSERT_EQ(packet.ReferencePeakArray().size(), 1u);
    std::vector<const DataPeak*> stored;
    for (const DataPeak& p : packet.SegmentPeaks()[0].DataPeaks()) {
      // This picks the grid indexes 10 to 12 and leaves out the zeros added around the run and the
      // second run at index 50.
      if (p.Frequency() >= 1e4 - 12 && p.Frequency() <= 1e4 - 10) stored.push_back(&p);
    }
    ASSERT_EQ(stored.size(), 3u);
    // The point above the peak's intensity is never marked.
    EXPECT_EQ(stored[1]->Options(), PeakOptions::None);
    EXPECT_DOUBLE_EQ(stored[1]->Intensity(), 5.0);
    EXPECT_EQ(stored[0]->Options(), c.marked);
    EXPECT_EQ(stored[2]->Options(), c.marked);
    EXPECT_DOUBLE_EQ(stored[0]->Intensity(), c.markedIntensity);
    // The third point was stored with intensity 2, so that is what it keeps when nothing is
    // removed.
    EXPECT_DOUBLE_EQ(stored[2]->Intensity(), c.markedIntensity == 0.0 ? 0.0 : 2.0);
  }
}

// ---- Damage ---------------------------------------------------------------------------------

std::vector<std::uint8_t> RichPacket() {
  // Each optional block is filled so that damage can hit any of them. The feature word gives index
  // 1 charge 2 and the reference flag, and the second profile segment has a grid but no runs.
  PacketLayout s = TwoSegments(0x20000 | 0x01000000);
  s.FeatureWords = {0x02200001};
  s.ExpansionWords = {1, 0x3F800000u, 0x40000000u, 0x40400000u};
  s.NoiseTriples = {100, 10, 1};
  s.DebugWords = {0, 0x100, 2, 7, 8};
  s.Profile = {{1e4, -1.0, 30, {{3, {1, 2}}, {20, {3}}}}, {1e4, -1.0, 10, {}}};
  return BuildAdvancedPacket(s);
}

// Decodes everything a caller can ask for; only the library's own errors are caught.
void DecodeAll(const ReaderPtr& reader, std::int64_t offset) {
  FtProfilePacket ft(reader, offset, [] { return Calibration(0); }, 66, false);
  (void)ft.SegmentPeaks();
  (void)ft.LabelPeaks();
  (void)ft.DebugData();
  // A broken debug block is an accepted outcome here, so this exception is dropped and the rest
  // still runs. Other exceptions reach the caller.
  try {
    (void)ft.ExtendedData()->Transients();
  } catch (const Corvane::Data::ArgumentException&) {
  }
  // The same bytes are also read as a linear trap packet, which puts the second profile decoder
  // through the same damage.
  LinearTrapProfilePacket lt(reader, offset, 66);
  (void)lt.SegmentPeaks();
}

TEST(AdvancedPacketsTest, DamagedPacketBetweenGoodOnesFailsAlone) {
  const auto good = RichPacket();
  std::vector<std::uint8_t> bad = good;
  // Bytes 8 and 9 are the low half of the third header word, so the count becomes at least 65535
  // words.
  bad[8] = 0xFF;  // the centroid word count now overruns
  bad[9] = 0xFF;
  ByteBuilder stream;
  stream.Bytes(good).Bytes(bad).Bytes(good);
  const ReaderPtr reader = Reader(stream.Take());
  // One reader serves all three packets. The last call checks that a failure in the middle leaves
  // nothing behind that disturbs a later read at another offset.
  EXPECT_NO_THROW(DecodeAll(reader, 0));
  try {
    DecodeAll(reader, static_cast<std::int64_t>(good.size()));
    FAIL();
  } catch (const Corvane::Data::Exception& e) {
    // The message must name the kind of packet, so that the error can be traced in a stream with
    // many packets.
    EXPECT_NE(std::string(e.what()).find("advanced packet"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(DecodeAll(reader, static_cast<std::int64_t>(2 * good.size())));
}

TEST(AdvancedPacketsTest, TruncationsAndByteFlipsNeverCrash) {
  const auto good = RichPacket();
  // Every shorter prefix has to throw, from no bytes at all to one byte missing. This works
  // because the last block is needed in full.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(DecodeAll(Reader(cut), 0), Corvane::Data::Exception) << n;
  }
  // The fixed seed makes each run damage the same bits, so a failure can be repeated.
  std::mt19937 random(12);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> flipped = good;
    // Each round flips three single bits, and two flips may hit the same bit and cancel out. A
    // changed value can also still be valid, so a round may pass without an exception; an
    // exception of a foreign type would fail the test.
    for (int k = 0; k < 3; ++k) flipped[random() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    try {
      DecodeAll(Reader(flipped), 0);
    } catch (const Corvane::Data::Exception&) {
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
