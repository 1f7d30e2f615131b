/*
 * Pins down the encoders of the flat packet types 1, 2, 15, 17 and 24 from two sides: the exact
 * bytes of single points, and what the decoders read back for types 1, 2 and 15. Points go through
 * Scan into a SegmentedScan, through Encode to the matching Compress function, and then either to
 * Hex or into a reader for PacketDecoders::CreateMsPacket. Since the formats lose precision,
 * Stored computes what a record can keep and serves as the expected value. Other tests fix the
 * outcome for missing, empty, mismatched and non-finite data.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "data/spectra/SegmentedScan.h"
#include "scans/index/ScanIndex.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/ProfileIndexPackets.h"
#include "tests/support/SegmentedScanBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
using Corvane::Data::MakeSharedArray;
using Corvane::Data::PeakOptions;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::SegmentedScan;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::Scan::ScanIndex;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr PeakOptions Sat = PeakOptions::Saturated, Frag = PeakOptions::Fragmented, Merg = PeakOptions::Merged,
                      Exc = PeakOptions::Exception, Ref = PeakOptions::Reference, Mod = PeakOptions::Modified,
                      Lock = PeakOptions::LockPeak, None = PeakOptions::None;

using Point = ScanPoint;

std::shared_ptr<SegmentedScan> Scan(const std::vector<std::vector<Point>>& segments) {
  return BuildSegmentedScan(segments, 0.0);
}

// Takes a raw pointer so that a missing scan can be passed as nullptr. An empty result is a valid
// answer for an empty scan, so an unknown type has to report a failure of its own.
std::vector<std::uint8_t> Encode(std::int32_t type, const SegmentedScan* scan) {
  switch (type) {
    case 1: return LowResSpDataPkt::Compress(scan);
    case 2: return HrSpDataPkt::Compress(scan);
    case 15: return LowResSpDataPkt2::Compress(scan);
    case 17: return LowResSpDataPkt3::Compress(scan);
    case 24: return LowResSpDataPkt4::Compress(scan);
  }
  ADD_FAILURE() << "no encoder for " << type;
  return {};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    static const char* digits = "0123456789ABCDEF";
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(FlatPacketEncodingTest, RecordsHoldTheDocumentedBytes) {
  struct Case {
    std::int32_t Type;
    Point P;
    // For type 15, byte 0 holds flags in its top three bits and a power of 8 in the low ones:
    // 20000000 / 8 = 2500000 = 0x2625A0 with Sat gives 81 A0 25 26. Types 17 and 24 store mass and
    // intensity as two floats, and 24 adds a flag byte.
    const char* Bytes;
  };
  // In types 1 and 2, bytes 1 to 3 hold the intensity, low byte first, and 0x80 in byte 0 says it
  // was shifted right by 8: 1446253056 is 0x56341200, stored as 0x563412. The switch comes at
  // 8388608 (0x800000). The mass in type 1 is a 16-bit whole part and a 16-bit fraction, so 100.5
  // gives 0x0064 and 0x8000. Type 2 keeps the top six bytes of the double and caps the intensity
  // at 2147483647.
  const Case cases[] = {
      {1, {100.5, 1446253056.0}, "80 12 34 56 64 00 00 80"},
      {1, {256.0, 100.7}, "00 64 00 00 00 01 00 00"},
      {1, {1.0, 8388607.0}, "00 FF FF 7F 01 00 00 00"},
      {1, {1.0, 8388608.0}, "80 00 80 00 01 00 00 00"},
      // What no record can hold is stored as the nearest value it can: nothing, or the most.
      {1, {-3.0, -5.0}, "00 00 00 00 00 00 00 00"},
      {1, {70000.0, 1e12}, "80 FF FF FF FF FF FF FF"},
      {1, {70000.0, kInf}, "80 FF FF FF FF FF FF FF"},
      {2, {100.0, 5.0, Ref | Exc}, "00 05 00 00 00 00 00 00 59 40 00 30 00 00 00 00"},
      {2, {100.0, 5.0, Mod}, "00 05 00 00 00 00 00 00 59 40 00 08 00 00 00 00"},
      {2, {100.0, 3e9, Sat | Frag | Merg | Lock}, "80 FF FF 7F 00 00 00 00 59 40 00 07 00 00 00 00"},
      {2, {100.0, kInf}, "80 FF FF 7F 00 00 00 00 59 40 00 00 00 00 00 00"},
      {15, {100.5, 20000000.0, Sat}, "81 A0 25 26 64 00 00 80"},
      {15, {100.5, 16777215.0}, "00 FF FF FF 64 00 00 80"},
      {15, {100.5, 1.0, Sat | Frag | Merg}, "E0 01 00 00 64 00 00 80"},
      {15, {100.5, 1.0, Exc | Ref | Mod}, "00 01 00 00 64 00 00 80"},
      {15, {100.5, kInf, Frag}, "47 FF FF FF 64 00 00 80"},
      {15, {100.5, -1.0}, "00 00 00 00 64 00 00 80"},
      {17, {100.5, 2.25}, "00 00 C9 42 00 00 10 40"},
      {24, {100.5, 2.25, Sat | Merg}, "00 00 C9 42 00 00 10 40 05"},
      // The flag bits of type 24 are the ones its decoder reads: reference 8, modified 64.
      {24, {100.5, 2.25, Ref | Mod | Exc | Lock}, "00 00 C9 42 00 00 10 40 48"},
  };
  for (const Case& c : cases) {
    const auto scan = Scan({{c.P}});
    EXPECT_EQ(Hex(Encode(c.Type, scan.get())), c.Bytes) << "type " << c.Type << " mass " << c.P.Mass;
  }
  // A mass that is not finite or an intensity that is not a number reads back as no point of
  // its own in any of them: the scan is refused.
  for (const std::int32_t type : {1, 2, 15, 17, 24}) {
    for (const Point p : {Point{kNaN, 1.0}, Point{kInf, 1.0}, Point{-kInf, 1.0}, Point{100.0, kNaN}}) {
      // The good point in front shows that one bad point refuses the whole scan. Infinite
      // intensity is not in the list because the table above expects types 1, 2 and 15 to store it
      // as their maximum.
      const auto scan = Scan({{{100.0, 1.0}, p}});
      EXPECT_THROW(Encode(type, scan.get()), Corvane::Data::ArgumentException) << "type " << type << " mass " << p.Mass;
    }
  }
}

TEST(FlatPacketEncodingTest, SegmentsBecomeOneRunAndEmptyScansNothing) {
  const Point a{100, 1}, b{101, 2}, c{300, 3, Sat | Merg};
  const auto two = Scan({{a, b}, {c}});
  for (const std::int32_t type : {1, 2, 15, 17, 24}) {
    // The points of every segment in order, as if each were encoded alone; type 24 keeps its
    // flag bytes after all the pairs.
    const std::int32_t pairsType = type == 24 ? 17 : type;
    std::vector<std::uint8_t> want;
    for (const Point& p : {a, b, c}) {
      const auto one = Encode(pairsType, Scan({{p}}).get());
      want.insert(want.end(), one.begin(), one.end());
    }
    // a and b carry no flags; c has Sat (1) and Merg (4), together 5.
    if (type == 24) want.insert(want.end(), {0x00, 0x00, 0x05});
    EXPECT_EQ(Hex(Encode(type, two.get())), Hex(want)) << type;
    // A missing scan, one without segments and one whose segments hold no points.
    EXPECT_TRUE(Encode(type, nullptr).empty()) << type;
    EXPECT_TRUE(Encode(type, Scan({}).get()).empty()) << type;
    EXPECT_TRUE(Encode(type, Scan({{}, {}}).get()).empty()) << type;
  }
}

TEST(FlatPacketEncodingTest, ShortIntensitiesOrFlagsAreRefused) {
  for (const std::int32_t type : {1, 2, 15, 17, 24}) {
    auto scan = Scan({{{100, 1}, {200, 2}}});
    // One intensity against two positions must give an index error, not a record made from
    // whatever follows the array.
    scan->SetIntensities(MakeSharedArray<double>({1.0}));
    scan->SetPositions(MakeSharedArray<double>({100.0, 200.0}));
    EXPECT_THROW(Encode(type, scan.get()), Corvane::Data::IndexOutOfRangeException) << type;
  }
  // Types 1 and 17 are left out: their records hold no flags.
  for (const std::int32_t type : {2, 15, 24}) {
    auto scan = Scan({{{100, 1}, {200, 2}}});
    scan->SetFlags(MakeSharedArray<PeakOptions>({None}));
    EXPECT_THROW(Encode(type, scan.get()), Corvane::Data::IndexOutOfRangeException) << type;
  }
}

// The flat records carry no count of their own, so `count` has to equal the number of encoded
// points.
ScanIndex Entry(std::int32_t count, double low, double high) {
  Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.NumberPackets = count;
  s.LowMass = low;
  s.HighMass = high;
  return ScanIndex(s);
}

// What each flat record keeps of a point.
Point Stored(std::int32_t type, const Point& p) {
  // For types 1 and 2 the intensity has to lie in 0 to 4294967295, as converting a double outside
  // that range to uint32_t is undefined. The last branch models type 15; the float records of
  // types 17 and 24 are not covered.
  Point out = p;
  if (type == 2) {
    // The mass loses its two low bytes; the intensity its low 8 bits from 0x800000 on.
    out.Mass = std::bit_cast<double>(std::bit_cast<std::uint64_t>(p.Mass) & ~std::uint64_t{0xFFFF});
    const auto v = static_cast<std::uint32_t>(p.Intensity);
    // For example, 0x8001FF comes back as 0x800100.
    out.Intensity = v < 0x800000u ? v : (v >> 8) << 8;
    out.Flags = p.Flags & (Sat | Frag | Merg | Exc | Ref | Mod);
  } else if (type == 1) {
    const auto v = static_cast<std::uint32_t>(p.Intensity);
    out.Intensity = v < 0x800000u ? v : (v >> 8) << 8;
    // Rounds the mass down to a multiple of 1/65536.
    out.Mass = std::floor(p.Mass) + std::floor((p.Mass - std::floor(p.Mass)) * 65536.0) / 65536.0;
    out.Flags = None;
  } else {
    double x = p.Intensity;
    double scale = 1;
    // Follows the power of 8 in the record: 4294967040 is divided three times to 8388607.5, cut to
    // 8388607, and read back as 8388607 * 512 = 4294966784.
    while (x > 16777215.0) {
      x *= 0.125;
      scale *= 8;
    }
    out.Intensity = std::trunc(x) * scale;
    out.Mass = std::floor(p.Mass) + std::floor((p.Mass - std::floor(p.Mass)) * 65536.0) / 65536.0;
    out.Flags = p.Flags & (Sat | Frag | Merg);
  }
  return out;
}

TEST(FlatPacketEncodingTest, DecodersReadBackWhatWasEncoded) {
  std::vector<Point> many;
  // More points than 16 bits count, masses across the whole low-resolution range.
  for (int i = 0; i < 70000; ++i) {
    // The intensities go beyond 8388608, where types 1 and 2 change form, and the flags run
    // through all 64 values of six bits. The int product stays in range: 69999 * 7919 = 554322081.
    many.push_back({0.5 + i * (65535.0 / 70000.0), static_cast<double>((i * 7919) % 9000000),
                    static_cast<PeakOptions>(i % 64)});
  }
  const std::vector<std::vector<Point>> scans[] = {
      {{{123.456789, 1000.0, Sat}}},
      {{{50.0, 0.0}, {50.25, 8388607.0, Frag | Ref}, {65535.99, 4294967040.0, Merg | Exc | Mod}}},
      {{{100.0, 1.0}}, {{400.0, 2.0, Mod}}},
      {many},
  };
  for (const std::int32_t type : {1, 2, 15}) {
    for (const auto& segments : scans) {
      const auto scan = Scan(segments);
      std::vector<Point> points;
      for (const auto& s : segments) points.insert(points.end(), s.begin(), s.end());
      if (type == 2) {
        // Type 2 stops at 2147483647, so the 4294967040 above is lowered in the expected points
        // and in the scan alike; Stored then makes it 2147483392.
        for (Point& p : points) p.Intensity = std::min(p.Intensity, 2147483647.0);
        scan->SetIntensities(MakeSharedArray([&] {
          std::vector<double> v;
          for (const Point& p : points) v.push_back(p.Intensity);
          return v;
        }()));
      }
      const auto reader = std::make_shared<MemoryArrayReader>(Encode(type, scan.get()));
      MsPacketOptions options;
      // The comparison below goes by index, so reference peaks must not be left out of the decoded
      // list.
      options.IncludeRefPeaks = true;
      // The range 10 to 70000 is no filter here: `many` starts at mass 0.5, and its points below
      // 10 are expected back too.
      const auto packet = PacketDecoders::CreateMsPacket(
          type, reader, 0, Entry(static_cast<std::int32_t>(points.size()), 10, 70000), 66, options);
      ASSERT_NE(packet, nullptr);
      // Segment borders are not encoded, so the two-segment scan returns as one segment.
      ASSERT_EQ(packet->SegmentPeaks().size(), 1u) << type;
      const auto& peaks = packet->SegmentPeaks()[0].DataPeaks();
      ASSERT_EQ(peaks.size(), points.size()) << type;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Point want = Stored(type, points[i]);
        // Exact comparison works because Stored repeats the record's rounding. ASSERT ends the
        // test at the first wrong point instead of reporting thousands.
        ASSERT_EQ(peaks[i].Position(), want.Mass) << type << " point " << i;
        ASSERT_EQ(peaks[i].Intensity(), want.Intensity) << type << " point " << i;
        ASSERT_EQ(peaks[i].Options(), want.Flags) << type << " point " << i;
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
