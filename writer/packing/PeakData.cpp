/*
 * Turns a scan into packet bytes chosen by its packet type, and tracks where each scan's data lies
 * in a growing device stream. The packet type has to be set before the index calls. For each scan,
 * WriteInstData appends the bytes and moves nextStartOfData_, then WriteInstIndex patches the
 * scan's records with currentStartOfData_ and advances it. WriteIndices later appends the gathered
 * records and reports their number. The conversion functions are static and touch none of these
 * positions. WriteInstData reports failures through its errors argument, while the index methods
 * throw.
 */
#include "writer/packing/PeakData.h"

#include <limits>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "data/core/EnumMembers.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SpectrumPacketType.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/DetectorPackets.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

namespace LE = FileIoStructs::LittleEndian;
namespace Packets = StructWrappers::Packets;

namespace {

// Being noreturn, it lets callers such as IndexRecordSize end on this call without returning a
// value.
[[noreturn]] void NotSupported(std::int32_t type) {
  throw Data::NotSupportedException(Data::EnumMemberName(static_cast<Data::SpectrumPacketType>(type)) +
                                    " is not supported");
}

using Type = Data::SpectrumPacketType;

constexpr std::int32_t Code(Type type) { return static_cast<std::int32_t>(type); }

// Types whose index records are ProfileDataPacket64. This choice sets both the record size and the
// place where WriteInstIndex stores the data position, so the two stay in step.
bool HasProfileDataPacket64Index(std::int32_t type) {
  switch (static_cast<Type>(type)) {
    case Type::ProfileSpectrum:
    case Type::ProfileIndex:
    case Type::ProfileSpectrumType2:
    case Type::ProfileSpectrumType3:
    case Type::LowResolutionSpectrumType3:
    case Type::LowResolutionSpectrumType4:
      return true;
    default:
      return false;
  }
}
bool HasAsrIndex(std::int32_t type) {
  return type == Code(Type::PdaUvScannedSpectrum) || type == Code(Type::PdaUvScannedSpectrumIndex);
}

}  // namespace

PeakData::PeakData()
    : asrProfileIndexStructSize_(static_cast<std::int32_t>(Packets::AsrProfileIndexStruct::kSize)),
      profileDataPacket64Size_(static_cast<std::int32_t>(Packets::ProfileDataPacket64::kSize)) {}

// Works as a deny list: a code not named here, even one unknown to the enum, gives true.
bool PeakData::IsSupportedPacketTypes(std::int32_t type) {
  switch (static_cast<Type>(type)) {
    case Type::ProfileSpectrum:
    case Type::CompressedAccurateSpectrum:
    case Type::StandardAccurateSpectrum:
    case Type::StandardUncalibratedSpectrum:
    case Type::AccurateMassProfileSpectrum:
    case Type::ProfileSpectrumType2:
    case Type::ProfileSpectrumType3:
    case Type::HighResolutionCompressedProfile:
    case Type::LowResolutionCompressedProfile:
      NotSupported(type);
    default:
      return true;
  }
}

std::vector<std::uint8_t> PeakData::GenerateProfileIndexDataPackets(const Data::Business::SegmentedScan& scan,
                                                                    std::int32_t bytesPerPoint) {
  // A negative segment count is treated as zero, and the result is then just the closing record.
  // Missing ranges or sizes are accepted in that case, because the check below applies to n > 0.
  const std::int32_t n = std::max(scan.SegmentCount(), 0);
  const auto& ranges = scan.Ranges();
  const auto& sizes = scan.SegmentSizes();
  if (n > 0 && (!ranges || !sizes || ranges->size() < static_cast<std::size_t>(n) ||
                sizes->size() < static_cast<std::size_t>(n))) {
    throw Data::ArgumentException("The scan has fewer ranges or segment sizes than segments.", "scan");
  }
  constexpr std::size_t kRecord = Packets::ProfileDataPacket64::kSize;
  std::vector<std::uint8_t> records(kRecord * (static_cast<std::size_t>(n) + 1), 0);
  // Kept in 64 bits so that the sum cannot wrap before the range check after the loop. With sizes
  // 100 and 50 at 8 bytes a point, the segments get offsets 0 and 800 and the closing record gets
  // 1200.
  std::int64_t offset = 0;
  auto put = [&](std::size_t i, std::int32_t dataPos, float low, float high, std::int64_t position) {
    Packets::ProfileDataPacket64 record;
    record.DataPos = static_cast<std::uint32_t>(dataPos);
    record.LowMass = low;
    record.HighMass = high;
    record.DataPosOffSet = position;
    record.Encode(records.data() + kRecord * i);
  };
  for (std::int32_t i = 0; i < n; ++i) {
    const auto& range = (*ranges)[static_cast<std::size_t>(i)];
    // The offset is stored before this segment's size is added, so it marks where the segment
    // begins. DataPos stays 0 in segment records.
    put(static_cast<std::size_t>(i), 0, static_cast<float>(range.Low()), static_cast<float>(range.High()), offset);
    const std::int32_t size = (*sizes)[static_cast<std::size_t>(i)];
    if (size < 0) throw Data::ArgumentOutOfRangeException("SegmentSizes", "A segment size is negative.");
    offset += static_cast<std::int64_t>(size) * bytesPerPoint;
  }
  // The closing record also holds the total in DataPos through a 32-bit cast, so a larger total
  // must be refused first.
  if (offset > std::numeric_limits<std::int32_t>::max()) {
    throw Data::OverflowException("The scan's data is larger than a profile index can address.");
  }
  // The closing record has no mass range: its low mass field carries the AppCreatedScan constant,
  // and its two position fields both carry the total.
  put(static_cast<std::size_t>(n), static_cast<std::int32_t>(offset), Packets::PacketConstants::AppCreatedScan, 0.0f,
      offset);
  return records;
}

std::vector<std::uint8_t> PeakData::ConvertRawScanIntoPackets(const Data::Interfaces::IMsInstrumentData& instData,
                                                              std::optional<std::vector<std::uint8_t>>& profileIndex) {
  // Cleared before anything can throw, so the caller never sees the index of an earlier scan.
  profileIndex.reset();
  const auto scan = instData.ScanData();
  if (!scan) throw Data::ArgumentException("Scan data cannot be null.", "instData");
  const auto statistics = instData.StatisticsData();
  // The bits above the low 16 play no part in the choice of encoder: 0x10018 selects type 0x18,
  // which is 24. Missing statistics count as type 0.
  const std::int32_t type = statistics ? (statistics->PacketType() & 0xFFFF) : 0;
  switch (static_cast<Type>(type)) {
    case Type::LowResolutionSpectrum: return Packets::LowResSpDataPkt::Compress(scan.get());
    case Type::HighResolutionSpectrum: return Packets::HrSpDataPkt::Compress(scan.get());
    case Type::LowResolutionSpectrumType2: return Packets::LowResSpDataPkt2::Compress(scan.get());
    case Type::LowResolutionSpectrumType3:
      // The offsets are worked out from point counts and this width, not read from the encoder's
      // output, so the constant and the encoder have to change together.
      profileIndex = GenerateProfileIndexDataPackets(*scan, DataSizeLowResSpType3);
      return Packets::LowResSpDataPkt3::Compress(scan.get());
    case Type::LowResolutionSpectrumType4:
      profileIndex = GenerateProfileIndexDataPackets(*scan, DataSizeLowResSpType4);
      return Packets::LowResSpDataPkt4::Compress(scan.get());
    case Type::LinearTrapCentroid:
    case Type::FtCentroid: return Packets::AdvancedPacketBase::CompressCentroids(instData);
    case Type::LinearTrapProfile: return Packets::LinearTrapProfilePacket::CompressProfiles(instData);
    case Type::FtProfile: return Packets::FtProfilePacket::CompressProfiles(instData);
    default:
      // Throws for the refused types. If it returns, the code simply has no packet here and the
      // result is empty.
      IsSupportedPacketTypes(type);
      return {};
  }
}

// On success the next start becomes the stream's end, while currentStartOfData_ stays at the start
// of this scan until WriteInstIndex has used it. On failure the positions keep their old values.
bool PeakData::WriteInstData(std::ostream& writer, std::span<const std::uint8_t> data, DeviceErrors& errors) {
  try {
    writer.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    writer.flush();
    // The position is read after the flush; tellp gives -1 on a failed stream, which the next line
    // turns into an error.
    const std::streamoff position = writer.tellp();
    if (!writer || position < 0) throw Data::IOException("Cannot write the packet data to the stream.");
    endOfPosition_ = position;
    nextStartOfData_ = position;
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

// Call it after WriteInstData for the same scan, since it ends by making nextStartOfData_ the
// current start. Bad arguments and unsupported types throw before the pending records or positions
// change.
bool PeakData::WriteInstIndex(std::vector<std::uint8_t> index, std::int32_t count) {
  if (count < 0 || static_cast<std::size_t>(count) > index.size()) {
    throw Data::ArgumentOutOfRangeException("count", "The index holds fewer bytes than its count.");
  }
  // Cut first, so that the length check below judges the bytes that are really kept.
  index.resize(static_cast<std::size_t>(count));
  std::int64_t at = 0;
  std::int64_t position = 0;
  if (HasProfileDataPacket64Index(packetType_)) {
    at = profileDataPacket64DataPositionOffset_;
    // Mass spectrum records store the start relative to dataInitialOffset_, while the array
    // detector records below store it as it stands. With a start of 1500 and an initial offset of
    // 500, the first kind gets 1000 and the second 1500.
    position = currentStartOfData_ - dataInitialOffset_;
  } else if (HasAsrIndex(packetType_)) {
    at = asrDataPositionOffset_;
    position = currentStartOfData_;
  } else {
    NotSupported(packetType_);
  }
  // The position is an int64, so 8 bytes must fit at its offset: at least 28 bytes for offset 20
  // and 80 for offset 72.
  if (index.size() < static_cast<std::size_t>(at) + 8) {
    throw Data::ArgumentException("The index is too short for its first record.", "index");
  }
  LE::Store(index.data() + at, position);
  // Records handed over before the last were written out keep their place ahead of these.
  indexBuffer_.insert(indexBuffer_.end(), index.begin(), index.end());
  // Must follow the Store above, or the record would point at the next scan's data instead of this
  // one's.
  currentStartOfData_ = nextStartOfData_;
  // Counts bytes, not records; WriteIndices does the division.
  currentIndex_ += count;
  return true;
}

std::int32_t PeakData::IndexRecordSize() const {
  if (HasProfileDataPacket64Index(packetType_)) return profileDataPacket64Size_;
  if (HasAsrIndex(packetType_)) return asrProfileIndexStructSize_;
  NotSupported(packetType_);
}

std::pair<std::int32_t, std::int32_t> PeakData::WriteIndices(std::ostream& writer) {
  // Looked up before any output, so an unsupported packet type throws with nothing written.
  const std::int32_t recordSize = IndexRecordSize();
  if (!indexBuffer_.empty()) {
    writer.write(reinterpret_cast<const char*>(indexBuffer_.data()), static_cast<std::streamsize>(indexBuffer_.size()));
    writer.flush();
    const std::streamoff position = writer.tellp();
    // Throws before the buffer and the byte count are cleared, so both survive a failed write.
    if (!writer || position < 0) throw Data::IOException("Cannot write the profile index to the stream.");
    endOfPosition_ = position;
    nextStartOfData_ = position;
    indexBuffer_.clear();
  }
  // With 80-byte records, 240 pending bytes give (3, 0) and 250 give (3, 10). The size follows the
  // packet type set at this moment, not the one in force when the records were added.
  const std::pair<std::int32_t, std::int32_t> result{currentIndex_ / recordSize, currentIndex_ % recordSize};
  currentIndex_ = 0;
  return result;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
