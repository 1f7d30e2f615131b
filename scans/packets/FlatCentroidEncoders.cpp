// The encoders of the flat point-array packets (types 1, 2, 15, 17 and 24): the inverse of
// their decoders. A point whose mass is not finite or whose intensity is not a number is
// refused; other values a record cannot hold are stored as the nearest value it can: no
// negative or over-large intensity or low-resolution mass reaches an integer conversion.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/PacketConstants.h"
#include "scans/packets/PointValueCheck.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;
namespace LE = FileIoStructs::LittleEndian;

namespace {

// The points of a scan: positions, and intensities and flags that must cover them.
struct Points {
  // Borrowed pointers: the shared arrays that ReadPoints fills must outlive this struct.
  const std::vector<double>* Positions = nullptr;
  const std::vector<double>* Intensities = nullptr;
  const std::vector<PeakOptions>* Flags = nullptr;
  // The number of positions; surplus intensities or flags are ignored.
  std::size_t Count = 0;

  // Valid only after ReadPoints was called with withFlags, as Flags is null otherwise.
  PeakOptions Flag(std::size_t i) const { return (*Flags)[i]; }
};

// Stands in for a null array, so that a scan without positions encodes as zero points.
const std::vector<double> kNoValues;

// The three array parameters are outputs that keep the data alive in the caller, because the
// returned Points only refers to it.
Points ReadPoints(const ISegmentedScanAccess& scan, bool withFlags, Data::SharedArray<double>& positions,
                  Data::SharedArray<double>& intensities, Data::SharedArray<PeakOptions>& flags) {
  positions = scan.Positions();
  intensities = scan.Intensities();
  Points points;
  points.Positions = positions ? positions.get() : &kNoValues;
  points.Count = points.Positions->size();
  points.Intensities = intensities ? intensities.get() : &kNoValues;
  if (points.Intensities->size() < points.Count) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The scan has {} intensities for {} positions.", points.Intensities->size(), points.Count));
  }
  if (withFlags) {
    flags = scan.Flags();
    if (!flags || flags->size() < points.Count) {
      throw Data::IndexOutOfRangeException(
          fmt::format("The scan has {} flags for {} positions.", flags ? flags->size() : 0, points.Count));
    }
    points.Flags = flags.get();
  }
  // Both checks cover all points before a byte is encoded, so a refused point leaves no partial
  // packet.
  RefuseUnstorableMasses(points.Positions, points.Count, "point");
  RefuseUnstorableIntensities(points.Intensities, points.Count, "point");
  return points;
}

// A non-negative value truncated toward zero and held at `max`; NaN and negatives give 0.
std::uint64_t Truncated(double value, double max) {
  // Written as a negation so that NaN, which fails every ordering comparison, also ends up here.
  if (!(value > 0.0)) return 0;
  // Must precede the cast, since converting a double outside the integer's range is undefined.
  if (value >= max) return static_cast<std::uint64_t>(max);
  return static_cast<std::uint64_t>(value);
}

// Stores the low 24 bits, lowest byte first, and leaves byte 0 to the caller: 0x123456 becomes 56
// 34 12. Higher bits are dropped, so callers scale first.
void StoreMantissa24(std::uint8_t* r, std::uint32_t mantissa) {
  r[1] = static_cast<std::uint8_t>(mantissa);
  r[2] = static_cast<std::uint8_t>(mantissa >> 8);
  r[3] = static_cast<std::uint8_t>(mantissa >> 16);
}

// Intensity of types 1 and 2: unscaled below 0x800000, else scaled by 256.
void StoreScaledIntensity(std::uint8_t* r, std::uint32_t v) {
  // 0x7FFFFF is stored as it is; 0x800000 is stored as 0x8000 with the scale flag. Scaling loses
  // the low 8 bits, and even 0xFFFFFFFF then fits the 24 bits.
  if (v < 0x800000u) {
    r[0] = 0;
    StoreMantissa24(r, v);
  } else {
    r[0] = PacketConstants::ScaleFlag;
    StoreMantissa24(r, v >> 8);
  }
}

// The 16-bit integral part and 16-bit fraction of a low-resolution mass, held in 0 .. 65536.
void StoreLowResMass(std::uint8_t* r, double mass) {
  // The upper limit is the largest value that 16 integral and 16 fraction bits can express, so
  // neither conversion below can overflow.
  const double held = !(mass > 0.0) ? 0.0 : std::min(mass, 65535.0 + 65535.0 / 65536.0);
  const auto integral = static_cast<std::uint16_t>(std::floor(held));
  // Truncated, not rounded: 500.25 gives integral 500 and fraction 16384.
  const auto fraction = static_cast<std::uint16_t>((held - integral) * 65536.0);
  LE::Store(r + 4, integral);
  LE::Store(r + 6, fraction);
}

// Precomputes the flag byte for each combination of the low option bits, so encoding a point is a
// single lookup. N must be a power of two above the listed option values; an option at or beyond N
// would match no index. Index 5 merges the bytes of the options valued 1 and 4, where listed.
template <std::size_t N>
std::array<std::uint8_t, N> BuildFlagTable(const std::initializer_list<std::pair<PeakOptions, std::uint8_t>>& bits) {
  std::array<std::uint8_t, N> table{};
  for (std::size_t index = 0; index < N; ++index) {
    std::uint8_t entry = 0;
    for (const auto& [option, bit] : bits) {
      if ((index & static_cast<std::size_t>(option)) != 0) entry |= bit;
    }
    table[index] = entry;
  }
  return table;
}

// The flag byte of type 24 in the bits its decoder reads; options it has no bit for are not stored.
std::uint8_t ZqtFlags(PeakOptions options) {
  // Exception is among the options dropped here, although HrSpDataPkt stores it.
  std::uint8_t bits = 0;
  if (Data::HasAnyFlag(options, PeakOptions::Saturated)) bits |= PacketConstants::ZqtSatbit;
  if (Data::HasAnyFlag(options, PeakOptions::Fragmented)) bits |= PacketConstants::ZqtFragbit;
  if (Data::HasAnyFlag(options, PeakOptions::Merged)) bits |= PacketConstants::ZqtMergbit;
  if (Data::HasAnyFlag(options, PeakOptions::Reference)) bits |= PacketConstants::ZqtRefPk;
  if (Data::HasAnyFlag(options, PeakOptions::Modified)) bits |= PacketConstants::ZqtModbit;
  return bits;
}

// Shared by types 15, 17 and 24 style records: float mass and float intensity per point, then, if
// wanted, one flag byte per point in a block after all pairs. Three points with flags take 27
// bytes, the flags at 24 to 26.
std::vector<std::uint8_t> CompressPairs(const ISegmentedScanAccess* segmentedScan, bool withFlags) {
  // A missing scan gives an empty packet, not an error.
  if (Writers::WriterHelper::HasNoScan(segmentedScan)) return {};
  Data::SharedArray<double> positions, intensities;
  Data::SharedArray<PeakOptions> flags;
  const Points points = ReadPoints(*segmentedScan, withFlags, positions, intensities, flags);
  std::vector<std::uint8_t> bytes(points.Count * (withFlags ? 9 : 8));
  for (std::size_t i = 0; i < points.Count; ++i) {
    LE::Store(bytes.data() + 8 * i, static_cast<float>((*points.Positions)[i]));
    LE::Store(bytes.data() + 8 * i + 4, static_cast<float>((*points.Intensities)[i]));
  }
  if (withFlags) {
    std::uint8_t* flagBytes = bytes.data() + 8 * points.Count;
    for (std::size_t i = 0; i < points.Count; ++i) flagBytes[i] = ZqtFlags(points.Flag(i));
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> LowResSpDataPkt::Compress(const ISegmentedScanAccess* segmentedScan) {
  if (Writers::WriterHelper::HasNoScan(segmentedScan)) return {};
  Data::SharedArray<double> positions, intensities;
  Data::SharedArray<PeakOptions> flags;
  const Points points = ReadPoints(*segmentedScan, false, positions, intensities, flags);
  std::vector<std::uint8_t> bytes(points.Count * LowResDataStructSize);
  for (std::size_t i = 0; i < points.Count; ++i) {
    std::uint8_t* r = bytes.data() + i * LowResDataStructSize;
    // The limit is the full 32-bit range, since scaling by 256 brings it down to 24 bits. Flags
    // are not read for this type.
    StoreScaledIntensity(r, static_cast<std::uint32_t>(Truncated((*points.Intensities)[i], 4294967295.0)));
    StoreLowResMass(r, (*points.Positions)[i]);
  }
  return bytes;
}

// Six options need 2^6 = 64 entries, which matches the 0x3F mask in Compress.
std::array<std::uint8_t, 64> HrSpDataPkt::MakeByteFlagsTable() {
  return BuildFlagTable<64>({{PeakOptions::Saturated, PacketConstants::Pmsatp},
                             {PeakOptions::Fragmented, PacketConstants::Pmfrag},
                             {PeakOptions::Merged, PacketConstants::Pmmerg},
                             {PeakOptions::Exception, PacketConstants::Pmdexc},
                             {PeakOptions::Reference, PacketConstants::Pmdref},
                             {PeakOptions::Modified, PacketConstants::Pmmath}});
}

const std::array<std::uint8_t, 64>& HrSpDataPkt::FlagConvert() {
  // Built on the first call; C++ makes the initialization of a local static thread-safe.
  static const std::array<std::uint8_t, 64> table = MakeByteFlagsTable();
  return table;
}

std::vector<std::uint8_t> HrSpDataPkt::Compress(const ISegmentedScanAccess* segmentedScan) {
  if (Writers::WriterHelper::HasNoScan(segmentedScan)) return {};
  Data::SharedArray<double> positions, intensities;
  Data::SharedArray<PeakOptions> flags;
  const Points points = ReadPoints(*segmentedScan, true, positions, intensities, flags);
  const auto& convert = FlagConvert();
  std::vector<std::uint8_t> bytes(points.Count * HighResDataStructSize);
  for (std::size_t i = 0; i < points.Count; ++i) {
    std::uint8_t* r = bytes.data() + i * HighResDataStructSize;
    // The limit is 2^31 - 1 here, so a scaled mantissa stays at or below 0x7FFFFF.
    StoreScaledIntensity(r, static_cast<std::uint32_t>(Truncated((*points.Intensities)[i], 2147483647.0)));
    std::uint8_t mass[8];
    LE::Store(mass, (*points.Positions)[i]);
    // Drops the two lowest bytes of the little-endian double. Sign, exponent and the upper 36
    // fraction bits survive, so the mass is cut by less than one part in 2^36.
    std::memcpy(r + 4, mass + 2, 6);
    // The mask keeps the index inside the table. Byte 10 is not written and keeps the zero from
    // the vector's construction.
    r[11] = convert[static_cast<std::size_t>(points.Flag(i)) & 0x3F];
  }
  return bytes;
}

// These bits share byte 0 with the scaling exponent, so they must stay clear of its three low
// bits.
std::array<std::uint8_t, 8> LowResSpDataPkt2::MakeByteFlagsTable() {
  return BuildFlagTable<8>({{PeakOptions::Saturated, PacketConstants::Lr2Saturation},
                            {PeakOptions::Fragmented, PacketConstants::Lr2Fragment},
                            {PeakOptions::Merged, PacketConstants::Lr2Merge}});
}

const std::array<std::uint8_t, 8>& LowResSpDataPkt2::FlagConvert() {
  static const std::array<std::uint8_t, 8> table = MakeByteFlagsTable();
  return table;
}

std::vector<std::uint8_t> LowResSpDataPkt2::Compress(const ISegmentedScanAccess* segmentedScan) {
  if (Writers::WriterHelper::HasNoScan(segmentedScan)) return {};
  Data::SharedArray<double> positions, intensities;
  Data::SharedArray<PeakOptions> flags;
  const Points points = ReadPoints(*segmentedScan, true, positions, intensities, flags);
  const auto& convert = FlagConvert();
  // Seven scaling steps are all that the three scale bits hold.
  constexpr double kLargest = 16777215.0 * 2097152.0;
  std::vector<std::uint8_t> bytes(points.Count * LowResDataStructSize);
  for (std::size_t i = 0; i < points.Count; ++i) {
    std::uint8_t* r = bytes.data() + i * LowResDataStructSize;
    double x = (*points.Intensities)[i];
    // The cap bounds the loop below: 2097152 is 8^7, so the exponent cannot pass 7.
    x = !(x > 0.0) ? 0.0 : std::min(x, kLargest);
    std::uint8_t e = 0;
    // Each step divides by 8 until the value fits 24 bits: 20000000 becomes 2500000 with exponent
    // 1.
    while (x > 16777215.0) {
      x *= 0.125;
      ++e;
    }
    StoreMantissa24(r, static_cast<std::uint32_t>(x));
    StoreLowResMass(r, (*points.Positions)[i]);
    // Neither store above touches byte 0, so exponent and flags can be combined here in one write.
    r[0] = static_cast<std::uint8_t>(e | convert[static_cast<std::size_t>(points.Flag(i)) & 7]);
  }
  return bytes;
}

// Does not ask the scan for flags, so a scan without them is accepted.
std::vector<std::uint8_t> LowResSpDataPkt3::Compress(const Data::Interfaces::ISegmentedScanAccess* segmentedScan) {
  return CompressPairs(segmentedScan, false);
}

// Needs a flag for every position and throws when there are fewer.
std::vector<std::uint8_t> LowResSpDataPkt4::Compress(const Data::Interfaces::ISegmentedScanAccess* segmentedScan) {
  return CompressPairs(segmentedScan, true);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
