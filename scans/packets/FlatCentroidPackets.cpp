/*
 * Decodes four layouts of fixed-size point records into peaks. Each constructor takes the point
 * count from the scan index first, because Load multiplies it by the record size to know how many
 * bytes to fetch, and then registers a callback that expands those bytes later. The callback
 * checks the length, decodes the records, frees the raw bytes and wraps the peaks in a single
 * segment. Size repeats the arithmetic of Load without reading, so a change to a record layout has
 * to reach both. The file revision passed to Load plays no part in the result.
 */
#include "scans/packets/FlatCentroidPackets.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "scans/packets/PacketBytes.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;

namespace {

// The stored point count of a flat packet: the entry's packet count, which must be a count.
std::int32_t PointCount(const IMsScanIndexAccess& scanIndex) {
  // A negative count or one above INT32_MAX throws here, so the reserve calls and loops below can
  // use the result directly.
  return CheckedCount(scanIndex.PacketCount(), "point count");
}

std::vector<std::uint8_t> ReadBlob(const IMemoryReader& viewer, std::int64_t dataOffset, std::int64_t size) {
  // The byte size must fit an int32 too, so a valid point count can still be refused: 134217728
  // points of 16 bytes need 2147483648 bytes, one more than fits.
  return viewer.ReadLargeData(dataOffset, CheckedCount(size, "byte size"));
}

// Runs before the decoding loops, which index the blob through raw pointers with no bounds check
// of their own. The product is taken in 64 bits so a large count cannot wrap around and pass;
// surplus bytes are accepted.
void RequireRecords(const std::vector<std::uint8_t>& blob, std::int64_t count, std::int64_t recordSize) {
  if (static_cast<std::int64_t>(blob.size()) < count * recordSize) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The packet holds {} bytes, fewer than its {} points need.", blob.size(), count));
  }
}

// Reads three bytes, lowest first: hex 10 27 00 gives 10000. The top byte of the result stays
// zero, which leaves room for a later factor of 256 in 32 bits.
std::uint32_t Mantissa24(const std::uint8_t* r) {
  return static_cast<std::uint32_t>(r[0]) | (static_cast<std::uint32_t>(r[1]) << 8) |
         (static_cast<std::uint32_t>(r[2]) << 16);
}

// Expects the start of the whole 8-byte record, not of its mass field. Bytes 4-5 hold the whole
// units and bytes 6-7 the 65536ths, so 500 and 32768 give 500.5.
double LowResMass(const std::uint8_t* r) {
  const std::uint16_t integral = static_cast<std::uint16_t>(r[4] | (r[5] << 8));
  const std::uint16_t fractional = static_cast<std::uint16_t>(r[6] | (r[7] << 8));
  return static_cast<double>(integral) + static_cast<double>(fractional) / 65536.0;
}

// The range is stored as given, not derived from the peaks, so an empty peak list still makes one
// segment.
std::vector<SegmentData> OneSegment(std::vector<DataPeak> peaks, double lowMass, double highMass) {
  std::vector<SegmentData> out;
  out.emplace_back(std::move(peaks), MassRangeStruct{lowMass, highMass});
  return out;
}

}  // namespace

// ---- Type 1 ---------------------------------------------------------------------------------

LowResSpDataPkt::LowResSpDataPkt(const IMemoryReader& viewer, std::int64_t dataOffset,
                                 const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision)
    : numIndexStruct_(PointCount(scanIndex)) {
  // Load sizes its read from numIndexStruct_, which the initializer list has already set.
  Load(viewer, dataOffset, fileRevision);
  const double low = scanIndex.LowMass();
  const double high = scanIndex.HighMass();
  // The limits are captured by value, so the callback does not depend on scanIndex outliving the
  // constructor. It does capture this, and so may run only while the packet exists at the same
  // address.
  SetLazySegmentPeaks([this, low, high] { return ExpandProfileBlob(low, high); });
}

std::int64_t LowResSpDataPkt::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  // The count is widened before the multiplication, since the product can exceed 32 bits.
  profileBlob_ = ReadBlob(viewer, dataOffset, static_cast<std::int64_t>(numIndexStruct_) * LowResDataStructSize);
  return static_cast<std::int64_t>(profileBlob_.size());
}

std::int64_t LowResSpDataPkt::Size(const IMsScanIndexAccess& scanIndex) {
  return static_cast<std::int64_t>(PointCount(scanIndex)) * LowResDataStructSize;
}

std::vector<SegmentData> LowResSpDataPkt::ExpandProfileBlob(double lowMass, double highMass) {
  // True for a scan without points and again after a successful expansion has released the bytes;
  // both give no segments rather than one empty segment.
  if (profileBlob_.empty()) return {};
  RequireRecords(profileBlob_, numIndexStruct_, LowResDataStructSize);
  std::vector<DataPeak> peaks;
  peaks.reserve(static_cast<std::size_t>(numIndexStruct_));
  for (std::int32_t i = 0; i < numIndexStruct_; ++i) {
    const std::uint8_t* r = profileBlob_.data() + static_cast<std::size_t>(i) * LowResDataStructSize;
    const std::uint8_t flag = r[0];
    std::uint32_t intensity = Mantissa24(r + 1);
    // The top flag bit scales the intensity by 256: a mantissa of 1000 becomes 256000. The largest
    // mantissa still fits 32 bits after this.
    if ((flag & 0x80) != 0) intensity *= 256u;
    peaks.emplace_back(LowResMass(r), static_cast<double>(intensity),
                       (flag & 1) != 0 ? PeakOptions::Saturated : PeakOptions::None);
  }
  // Swapping with a temporary gives the memory back, where clear() would keep the capacity. It
  // comes after the loop, so an exception during decoding leaves the bytes in place.
  std::vector<std::uint8_t>().swap(profileBlob_);
  return OneSegment(std::move(peaks), lowMass, highMass);
}

// ---- Type 15 --------------------------------------------------------------------------------

LowResSpDataPkt2::LowResSpDataPkt2(const IMemoryReader& viewer, std::int64_t dataOffset,
                                   const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision)
    : numIndexStruct_(PointCount(scanIndex)), range_{scanIndex.LowMass(), scanIndex.HighMass()} {
  Load(viewer, dataOffset, fileRevision);
  // The mass range already sits in range_, so this callback needs nothing but this.
  SetLazySegmentPeaks([this] { return ExpandProfileBlob(); });
}

std::int64_t LowResSpDataPkt2::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  profileBlob_ = ReadBlob(viewer, dataOffset, static_cast<std::int64_t>(numIndexStruct_) * LowResDataStructSize);
  return static_cast<std::int64_t>(profileBlob_.size());
}

std::int64_t LowResSpDataPkt2::Size(const IMsScanIndexAccess& scanIndex) {
  return static_cast<std::int64_t>(PointCount(scanIndex)) * LowResDataStructSize;
}

std::vector<SegmentData> LowResSpDataPkt2::ExpandProfileBlob() {
  if (profileBlob_.empty()) return {};
  RequireRecords(profileBlob_, numIndexStruct_, LowResDataStructSize);
  std::vector<DataPeak> peaks;
  peaks.reserve(static_cast<std::size_t>(numIndexStruct_));
  for (std::int32_t i = 0; i < numIndexStruct_; ++i) {
    const std::uint8_t* r = profileBlob_.data() + static_cast<std::size_t>(i) * LowResDataStructSize;
    const std::uint8_t flag = r[0];
    // The masked flag bits pick a power of 8 from Scales: a mantissa of 100 with index 2 gives 100
    // * 64 = 6400. The largest scale takes a 24-bit mantissa to about 45 bits, hence the 64-bit
    // product.
    const std::uint64_t intensity =
        static_cast<std::uint64_t>(Mantissa24(r + 1)) * Scales[flag & PacketConstants::Lr2ScaleMask];
    PeakOptions options = PeakOptions::None;
    if ((flag & PacketConstants::Lr2Saturation) != 0) options |= PeakOptions::Saturated;
    if ((flag & PacketConstants::Lr2Fragment) != 0) options |= PeakOptions::Fragmented;
    if ((flag & PacketConstants::Lr2Merge) != 0) options |= PeakOptions::Merged;
    peaks.emplace_back(LowResMass(r), static_cast<double>(intensity), options);
  }
  std::vector<std::uint8_t>().swap(profileBlob_);
  return OneSegment(std::move(peaks), range_.LowMass, range_.HighMass);
}

// ---- Type 2 ---------------------------------------------------------------------------------

HrSpDataPkt::HrSpDataPkt(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                         std::int32_t fileRevision, bool includeRefPeaks)
    : includeRefPeaks_(includeRefPeaks), numIndexStruct_(PointCount(scanIndex)) {
  Load(viewer, dataOffset, fileRevision);
  const double low = scanIndex.LowMass();
  const double high = scanIndex.HighMass();
  SetLazySegmentPeaks([this, low, high] { return ExpandProfileBlob(low, high); });
}

std::int64_t HrSpDataPkt::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  profileBlob_ = ReadBlob(viewer, dataOffset, static_cast<std::int64_t>(numIndexStruct_) * HighResDataStructSize);
  return static_cast<std::int64_t>(profileBlob_.size());
}

std::int64_t HrSpDataPkt::Size(const IMsScanIndexAccess& scanIndex) {
  return static_cast<std::int64_t>(PointCount(scanIndex)) * HighResDataStructSize;
}

std::vector<DataPeak> HrSpDataPkt::Convert(std::int32_t numIndexStruct, std::int32_t sizeOfHiResSpTypeStruct,
                                           bool includeRefPeaks, const std::vector<std::uint8_t>& profileBlob) {
  // Convert can be called without a packet object, so it checks the blob against the given count
  // and record size itself.
  RequireRecords(profileBlob, numIndexStruct, sizeOfHiResSpTypeStruct);
  std::vector<DataPeak> peaks;
  peaks.reserve(static_cast<std::size_t>(numIndexStruct));
  for (std::int32_t i = 0; i < numIndexStruct; ++i) {
    const std::uint8_t* r = profileBlob.data() + static_cast<std::size_t>(i) * sizeOfHiResSpTypeStruct;
    const std::uint8_t flags = r[11];
    // Reference and exception peaks are dropped unless asked for, so the result can be shorter
    // than numIndexStruct.
    if (!includeRefPeaks && (flags & (PacketConstants::Pmdref | PacketConstants::Pmdexc)) != 0) continue;
    // The record stores only the upper six bytes of a little-endian double; the two lowest are
    // filled with zeros. With r[7], r[8], r[9] as hex 40 7F 40 and the rest zero, the mass is
    // 500.0.
    std::uint8_t massBytes[8] = {0, 0, r[4], r[5], r[6], r[7], r[8], r[9]};
    const double mass = FileIoStructs::LittleEndian::Load<double>(massBytes);
    std::uint32_t intensity = Mantissa24(r + 1);
    if ((r[0] & PacketConstants::ScaleFlag) != 0) intensity *= 256u;
    PeakOptions options = PeakOptions::None;
    if ((flags & PacketConstants::Pmsatp) != 0) options |= PeakOptions::Saturated;
    if ((flags & PacketConstants::Pmfrag) != 0) options |= PeakOptions::Fragmented;
    if ((flags & PacketConstants::Pmmerg) != 0) options |= PeakOptions::Merged;
    if ((flags & PacketConstants::Pmmath) != 0) options |= PeakOptions::Modified;
    if ((flags & PacketConstants::Pmdref) != 0) options |= PeakOptions::Reference;
    if ((flags & PacketConstants::Pmdexc) != 0) options |= PeakOptions::Exception;
    // Saturation can be marked in either flag byte, and one of them is enough.
    if ((r[0] & 1) != 0) options |= PeakOptions::Saturated;
    peaks.emplace_back(mass, static_cast<double>(intensity), options);
  }
  return peaks;
}

std::vector<SegmentData> HrSpDataPkt::ExpandProfileBlob(double lowMass, double highMass) {
  if (profileBlob_.empty()) return {};
  std::vector<DataPeak> peaks = Convert(numIndexStruct_, HighResDataStructSize, includeRefPeaks_, profileBlob_);
  std::vector<std::uint8_t>().swap(profileBlob_);
  return OneSegment(std::move(peaks), lowMass, highMass);
}

// ---- Type 5 ---------------------------------------------------------------------------------

StandardAccuracyPacket::StandardAccuracyPacket(const IMemoryReader& viewer, std::int64_t dataOffset,
                                               const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision,
                                               std::vector<double> massCalibrators)
    : massCalibrators_(std::move(massCalibrators)), numberOfPackets_(PointCount(scanIndex)) {
  Load(viewer, dataOffset, fileRevision);
  const double low = scanIndex.LowMass();
  const double high = scanIndex.HighMass();
  SetLazySegmentPeaks([this, low, high] { return ExpandProfileBlob(low, high); });
}

std::int64_t StandardAccuracyPacket::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  // Two points share one 10-byte record, so the count is halved rounding up: 5 points take 3
  // records, 30 bytes. Widening comes before the + 1 so that INT32_MAX does not overflow.
  profileBlob_ = ReadBlob(viewer, dataOffset,
                          SizeOfStandardAccuracyStruct * ((static_cast<std::int64_t>(numberOfPackets_) + 1) / 2));
  return static_cast<std::int64_t>(profileBlob_.size());
}

std::int64_t StandardAccuracyPacket::Size(const IMsScanIndexAccess& scanIndex) {
  return SizeOfStandardAccuracyStruct * ((static_cast<std::int64_t>(PointCount(scanIndex)) + 1) / 2);
}

std::vector<DataPeak> StandardAccuracyPacket::Convert(std::int32_t numberOfPackets,
                                                      std::int32_t sizeOfStandardAccuracyStruct,
                                                      const std::vector<double>& massCalibrators,
                                                      const std::vector<std::uint8_t>& profileBlob) {
  if (numberOfPackets <= 0) return {};
  // The evaluation below starts from back(), which is undefined on an empty vector.
  if (massCalibrators.empty()) {
    throw Data::IndexOutOfRangeException("A standard-accuracy packet needs at least one mass calibration value.");
  }
  // The length check counts records here, not points, with the same rounding as Load.
  RequireRecords(profileBlob, (static_cast<std::int64_t>(numberOfPackets) + 1) / 2, sizeOfStandardAccuracyStruct);
  std::vector<DataPeak> peaks;
  peaks.reserve(static_cast<std::size_t>(numberOfPackets));
  for (std::int32_t i = 0; i < numberOfPackets; ++i) {
    // Point 5 lies in record 2, at byte 20, as its odd half. Even points use bytes 0-1 and 4-6,
    // odd points bytes 2-3 and 7-9.
    const std::uint8_t* r = profileBlob.data() + static_cast<std::size_t>(i / 2) * sizeOfStandardAccuracyStruct;
    const bool odd = (i & 1) != 0;
    const std::uint16_t code = static_cast<std::uint16_t>(odd ? (r[2] | (r[3] << 8)) : (r[0] | (r[1] << 8)));
    const std::uint8_t* m = r + (odd ? 7 : 4);
    const std::uint32_t massCode = Mantissa24(m);
    // The upper 13 bits are the value and the lower 3 an exponent of 4: code 26 is 3 with exponent
    // 2, so 3 * 16 = 48.
    const double intensity = static_cast<double>(code >> 3) * static_cast<double>(1u << (2 * (code & 7)));
    const double x = static_cast<double>(massCode) / 1024.0;
    // Evaluates the polynomial in x from its highest coefficient down: calibrators {a, b, c} give
    // (c * x + b) * x + a. A single calibrator skips the loop and is the mass itself.
    double mass = massCalibrators.back();
    for (std::size_t k = massCalibrators.size() - 1; k-- > 0;) mass = mass * x + massCalibrators[k];
    // A point whose mass falls below the last kept one is dropped, which keeps the peaks in
    // ascending order; equal masses stay.
    if (peaks.empty() || mass >= peaks.back().Position()) peaks.emplace_back(mass, intensity);
  }
  return peaks;
}

std::vector<SegmentData> StandardAccuracyPacket::ExpandProfileBlob(double lowMass, double highMass) {
  if (profileBlob_.empty()) return {};
  std::vector<DataPeak> peaks =
      Convert(numberOfPackets_, SizeOfStandardAccuracyStruct, massCalibrators_, profileBlob_);
  // Released only once Convert has returned, so a throw there keeps the bytes.
  std::vector<std::uint8_t>().swap(profileBlob_);
  return OneSegment(std::move(peaks), lowMass, highMass);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
