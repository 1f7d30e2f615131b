/*
 * Reads packets described by a list of index records, each giving a mass range, a mass step and a
 * data position. GetProfileIndexPackets loads the records and yields the data start; the
 * constructors then copy the raw words or pairs at once and leave the building of peaks to a
 * callback run on demand. That expansion consumes the raw data, so it can work only once per
 * packet. The last record closes the list, so n records describe n - 1 segments. Counts and
 * extents are checked before buffers are sized from them, because both come from the data being
 * read.
 */
#include "scans/packets/ProfileIndexPackets.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "base/Exceptions.h"
#include "container/io/ReaderExtensionMethods.h"
#include "scans/packets/PacketBytes.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;

// The fields lie packed, without padding: the double starts at byte 12, and the 64-bit position at
// 20 ends at byte 28. Compilers commonly align a double to 8 bytes, so copying the bytes over a
// plain struct would misplace the last two fields.
ProfileDataPacket64 ProfileDataPacket64::Decode(const std::uint8_t* bytes) {
  const FileIoStructs::PackedDecoder in(bytes, kSize);
  ProfileDataPacket64 r;
  r.DataPos = in.Get<std::uint32_t>(0);
  r.LowMass = in.Get<float>(4);
  r.HighMass = in.Get<float>(8);
  r.MassTick = in.Get<double>(12);
  r.DataPosOffSet = in.Get<std::int64_t>(20);
  return r;
}

// Mirrors the offsets of Decode; the two have to change together or written records no longer read
// back.
void ProfileDataPacket64::Encode(std::uint8_t* out) const {
  FileIoStructs::PackedEncoder o(out, kSize);
  o.Put<std::uint32_t>(0, DataPos);
  o.Put<float>(4, LowMass);
  o.Put<float>(8, HighMass);
  o.Put<double>(12, MassTick);
  o.Put<std::int64_t>(20, DataPosOffSet);
}

// Returns the number of bytes consumed, which differs between revisions, so that the caller can
// step to the next record without knowing the layout.
std::int64_t ProfileIndexDataPacket::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                          std::int32_t fileRevision) {
  std::int64_t position = dataOffset;
  if (fileRevision < 64) {
    profileDataPkt_ =
        Readers::ReadPreviousRevisionAndConvertExt<ProfileDataPacket64, ProfileDataPacket63>(viewer, position);
    // Records before revision 64 carry just the 32-bit position. Widening it here lets the code
    // below use the 64-bit field for every revision.
    profileDataPkt_.DataPosOffSet = static_cast<std::int64_t>(profileDataPkt_.DataPos);
  } else {
    profileDataPkt_ = Readers::ReadStructureExt<ProfileDataPacket64>(viewer, position);
  }
  // The narrow field is cleared once the wide one holds the position, so that a single field
  // carries it from here on.
  profileDataPkt_.DataPos = 0;
  DataPos = profileDataPkt_.DataPosOffSet;
  return position - dataOffset;
}

// Where the records begin when they fill the end of the data. With a length of 1000 and three
// records of 28 bytes, the result is 1000 - 84 = 916.
std::int64_t GetOffset(std::int64_t length, std::int32_t packetCount, std::int32_t version) {
  return length - static_cast<std::int64_t>(ProfileIndexDataPacket::Size(version)) * packetCount;
}

// Fills the records already sized by the caller, whose number sets how many are read, and returns
// the position just after the last one. On return the first record's position is 0 and the data
// start has moved to `startOfPktPos`; the callers here treat the later records' positions as
// relative to that start.
std::int64_t GetProfileIndexPackets(const IMemoryReader& viewer, std::int32_t fileRevision, std::int64_t startPos,
                                    std::vector<ProfileIndexDataPacket>& profIndexDataPkts,
                                    std::int64_t& startOfPktPos, bool isSingleScan) {
  const std::size_t n = profIndexDataPkts.size();
  if (n == 0) throw Data::IndexOutOfRangeException("A profile-index packet needs at least one index record.");
  // The records must all be there before they are read one by one.
  const std::int64_t recordSize = ProfileIndexDataPacket::Size(fileRevision);
  // Dividing the available bytes, instead of multiplying the record count, keeps the test free of
  // overflow.
  if (viewer.BytesAvailable(startPos) / recordSize < static_cast<std::int64_t>(n)) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The packet's {} index records do not fit in the data at position {}.", n, startPos));
  }
  std::int64_t position = startPos;
  for (ProfileIndexDataPacket& record : profIndexDataPkts) position += record.Load(viewer, position, fileRevision);
  // Must come before the next line, which wipes the first record's position. For a single scan the
  // data starts at 0, whatever position the record holds.
  startOfPktPos = isSingleScan ? 0 : profIndexDataPkts.front().DataPos;
  profIndexDataPkts.front().DataPos = 0;
  return position;
}

namespace {

// The records of a packet whose entry names `count` of them, and where they lie.
std::int64_t RecordStart(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t count,
                         std::int32_t fileRevision, bool isSingleScan) {
  // A single scan has its records at the end of the reader's bytes, so their place is counted back
  // from the length; otherwise the scan's data offset points straight at them.
  return isSingleScan ? viewer.InitialOffset() + GetOffset(viewer.Length(), count, fileRevision) : dataOffset;
}

}  // namespace

// ---- Types 0, 14, 16 ------------------------------------------------------------------------

ProfileWordsPacket::ProfileWordsPacket(Layout layout, const IMemoryReader& viewer, std::int64_t dataOffset,
                                       const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision,
                                       bool isSingleScan)
    : layout_(layout), numProfIndexes_(CheckedCount(scanIndex.PacketCount(), "index record count")),
      isSingleScan_(isSingleScan) {
  // Load reserves room for one block less than there are records; with none, that count would be
  // -1 and turn into a huge unsigned size.
  if (numProfIndexes_ == 0) throw Data::IndexOutOfRangeException("A profile packet needs at least one index record.");
  Load(viewer, dataOffset, fileRevision);
  // The callback holds a bare `this`, so the packet must stay at the same address until its peaks
  // have been built.
  SetLazySegmentPeaks([this] { return ExpandProfileBlob(); });
}

std::int64_t ProfileWordsPacket::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                      std::int32_t fileRevision) {
  profIndexDataPkts_.assign(static_cast<std::size_t>(0), {});
  const std::int64_t recordStart = RecordStart(viewer, dataOffset, numProfIndexes_, fileRevision, isSingleScan_);
  const std::int64_t recordBytes =
      static_cast<std::int64_t>(ProfileIndexDataPacket::Size(fileRevision)) * numProfIndexes_;
  // Checked before the resize below, so a count too large for the data fails without allocating
  // room for its records.
  if (viewer.BytesAvailable(recordStart) < recordBytes) {
    throw Data::IndexOutOfRangeException("The packet's index records overrun its data.");
  }
  profIndexDataPkts_.resize(static_cast<std::size_t>(numProfIndexes_));
  std::int64_t dataStart = 0;
  GetProfileIndexPackets(viewer, fileRevision, recordStart, profIndexDataPkts_, dataStart, isSingleScan_);
  profDataPkt_.clear();
  profDataPkt_.reserve(static_cast<std::size_t>(numProfIndexes_ - 1));
  std::int64_t position = dataStart;
  // Each segment ends where the next record's data begins, which is why the last record gets no
  // block of its own. Positions 0 and 400 give a span of 400 bytes, read as 100 words.
  for (std::size_t i = 0; i + 1 < profIndexDataPkts_.size(); ++i) {
    const std::int64_t span =
        CheckedDistance(profIndexDataPkts_[i + 1].DataPos, profIndexDataPkts_[i].DataPos, "segment");
    const std::int32_t words = CheckedCount(span / 4, "segment word count");
    std::vector<std::uint32_t> block = viewer.ReadUnsignedInts(position, words);
    position += 4 * static_cast<std::int64_t>(words);
    std::int32_t samples = words;
    // In Type16 every word is a value. In the other layouts only words with the top bit set are
    // samples, and their number later tells the expansion when it may stop.
    if (layout_ != Layout::Type16) {
      samples = 0;
      for (const std::uint32_t w : block) samples += (w & PacketConstants::SampleFlag) != 0 ? 1 : 0;
    }
    profIndexDataPkts_[i].TotalPackets = words;
    profIndexDataPkts_[i].NumberPackets = samples;
    profDataPkt_.push_back(std::move(block));
  }
  return 0;
}

// Rebuilds masses from the record's low mass and step, since the words hold intensities only. With
// a low mass of 100 and a step of 0.1, samples in words 1 and 3 get masses 100.0 and 100.2, the
// unflagged word 2 leaving a gap.
std::vector<SegmentData> ProfileWordsPacket::ExpandProfileBlob() {
  static constexpr std::uint32_t kScales[4] = {1, 8, 64, 512};
  std::vector<SegmentData> segments;
  segments.reserve(profDataPkt_.size());
  for (std::size_t i = 0; i < profDataPkt_.size(); ++i) {
    const ProfileIndexDataPacket& record = profIndexDataPkts_[i];
    std::vector<std::uint32_t>& words = profDataPkt_[i];
    std::vector<DataPeak> peaks;
    double mass = record.LowMass();
    const double tick = record.MassTick();
    if (layout_ == Layout::Type16) {
      peaks.reserve(words.size());
      for (const std::uint32_t w : words) {
        float value = 0.0f;
        // The word holds the bits of a float; copying them keeps the value without breaking the
        // aliasing rules.
        std::memcpy(&value, &w, sizeof value);
        peaks.emplace_back(mass, static_cast<double>(value));
        mass += tick;
      }
    } else if (words.size() > 1) {
      // Word 0 is never a point; word j lies at L + (j − 1) × t whether or not it is a sample.
      const std::int32_t samples = record.NumberPackets;
      peaks.reserve(static_cast<std::size_t>(samples));
      std::int32_t k = 0;
      // Ends as soon as all counted samples are found, so trailing unflagged words are not walked.
      for (std::size_t j = 1; j < words.size() && k < samples; ++j) {
        const std::uint32_t w = words[j];
        if ((w & PacketConstants::SampleFlag) != 0) {
          std::uint64_t intensity = w & PacketConstants::SampleMask;
          // Word 0x90000005 has sample value 5 and scale bits 1, giving 5 × 8 = 40. The largest
          // sample times 512 exceeds 32 bits, hence the 64-bit intensity.
          if (layout_ == Layout::Type14) intensity *= kScales[(w >> 28) & 3];
          peaks.emplace_back(mass, static_cast<double>(intensity));
          ++k;
        }
        mass += tick;
      }
    }
    // Swapping with an empty vector releases the block's memory at once, which clear() would not
    // do; raw words and finished peaks then coexist for one segment at a time.
    std::vector<std::uint32_t>().swap(words);
    segments.emplace_back(std::move(peaks), MassRangeStruct{record.LowMass(), record.HighMass()});
  }
  profDataPkt_.clear();
  return segments;
}

namespace {

// The byte length of a packet's index records plus its last record's data position relative
// to the data start. The pair layouts keep their data before the records, so their last
// position is the data area's length. An entry without records fails.
std::int64_t ProfileIndexSize(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                              std::int32_t fileRevision, std::int64_t& startAddress, bool dataBeforeRecords) {
  const std::int32_t count = CheckedCount(scanIndex.PacketCount(), "index record count");
  const std::int64_t recordBytes = static_cast<std::int64_t>(ProfileIndexDataPacket::Size(fileRevision)) * count;
  if (viewer.BytesAvailable(dataOffset) < recordBytes) {
    throw Data::IndexOutOfRangeException("The packet's index records overrun its data.");
  }
  std::vector<ProfileIndexDataPacket> records(static_cast<std::size_t>(count));
  std::int64_t dataStart = 0;
  GetProfileIndexPackets(viewer, fileRevision, dataOffset, records, dataStart);
  // In the pair layouts the data runs from `dataStart` up to the records. With two 28-byte records
  // at 5000 and data from 4200, the size is 56 + 800 = 856. In the others the last record's
  // position is used, which is 0 if there is only one record, since the first is zeroed.
  const std::int64_t last =
      dataBeforeRecords ? CheckedDistance(dataOffset, dataStart, "data area") : records.back().DataPos;
  std::int64_t size = 0;
  // Signed overflow is undefined in C++, so the sum is tested by the builtin instead of being
  // checked afterwards.
  if (__builtin_add_overflow(recordBytes, last, &size)) {
    throw Data::IndexOutOfRangeException("The packet's last index record names a position beyond any stream.");
  }
  startAddress = dataStart;
  return size;
}

}  // namespace

std::int64_t ProfSpPkt::Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                             std::int32_t fileRevision, std::int64_t& startAddress) {
  // An entry without records has size 0 in this layout and starts at its own offset; the other
  // Size functions pass it on and fail.
  if (CheckedCount(scanIndex.PacketCount(), "index record count") == 0) {
    startAddress = dataOffset;
    return 0;
  }
  return ProfileIndexSize(viewer, dataOffset, scanIndex, fileRevision, startAddress, false);
}

std::int64_t ProfSpPkt2::Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                              std::int32_t fileRevision, std::int64_t& startAddress) {
  return ProfileIndexSize(viewer, dataOffset, scanIndex, fileRevision, startAddress, false);
}

std::int64_t ProfSpPkt3::Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                              std::int32_t fileRevision, std::int64_t& startAddress) {
  return ProfileIndexSize(viewer, dataOffset, scanIndex, fileRevision, startAddress, false);
}

std::int64_t LowResSpDataPkt3::Size(const IMemoryReader& viewer, std::int64_t dataOffset,
                                    const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision,
                                    std::int64_t& startAddress) {
  return ProfileIndexSize(viewer, dataOffset, scanIndex, fileRevision, startAddress, true);
}

std::int64_t LowResSpDataPkt4::Size(const IMemoryReader& viewer, std::int64_t dataOffset,
                                    const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision,
                                    std::int64_t& startAddress) {
  return ProfileIndexSize(viewer, dataOffset, scanIndex, fileRevision, startAddress, true);
}

// ---- Types 17, 24 ---------------------------------------------------------------------------

PairsPacket::PairsPacket(bool withFlags, const IMemoryReader& viewer, std::int64_t dataOffset,
                         const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, bool isSingleScan)
    : withFlags_(withFlags), numProfIndexes_(CheckedCount(scanIndex.PacketCount(), "index record count")),
      dataOffset_(dataOffset), isSingleScan_(isSingleScan) {
  if (numProfIndexes_ == 0) throw Data::IndexOutOfRangeException("A centroid packet needs at least one index record.");
  Load(viewer, dataOffset, fileRevision);
  SetLazySegmentPeaks([this] { return ExpandProfileBlob(); });
}

// Works out the point count from the distance between data start and records, as the records
// themselves carry no count. Pairs and flags are copied here, so the later expansion needs no
// reader.
std::int64_t PairsPacket::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  const std::int64_t recordStart = RecordStart(viewer, dataOffset, numProfIndexes_, fileRevision, isSingleScan_);
  const std::int64_t recordBytes =
      static_cast<std::int64_t>(ProfileIndexDataPacket::Size(fileRevision)) * numProfIndexes_;
  if (viewer.BytesAvailable(recordStart) < recordBytes) {
    throw Data::IndexOutOfRangeException("The packet's index records overrun its data.");
  }
  profIndexDataPkts_.assign(static_cast<std::size_t>(numProfIndexes_), {});
  std::int64_t dataStart = 0;
  GetProfileIndexPackets(viewer, fileRevision, recordStart, profIndexDataPkts_, dataStart, isSingleScan_);
  const std::int64_t length = CheckedDistance(recordStart, dataStart, "data area");
  if (length < 0) throw Data::IndexOutOfRangeException("The packet's data area would start after its index records.");
  // The closing record now holds the data area's length, relative to the data start like the other
  // positions.
  profIndexDataPkts_.back().DataPos = length;
  const std::int64_t points = length / DataSize();
  // Two floats per point are counted, so passing this check also means that the narrowing of
  // `points` below loses nothing.
  const std::int32_t values = CheckedCount(2 * points, "point count");
  massIntensityPairs_ = viewer.ReadFloats(dataStart, values);
  // The flags form a block of their own after all the pairs, one byte per point. If DataSize() is
  // 9, an area of 900 bytes holds 100 points: pairs in bytes 0 to 799, flags in 800 to 899.
  if (withFlags_) flags_ = viewer.ReadBytes(dataStart + 8 * points, static_cast<std::int32_t>(points));
  return 0;
}

std::vector<SegmentData> PairsPacket::ExpandProfileBlob() {
  const std::size_t pairs = massIntensityPairs_.size() / 2;
  std::vector<SegmentData> segments;
  // A lone record only closes the list, so there is no segment to fill.
  if (profIndexDataPkts_.size() < 2) return segments;
  const std::size_t count = profIndexDataPkts_.size() - 1;
  segments.reserve(count);
  const bool appCreated =
      withFlags_ && std::fabs(profIndexDataPkts_.back().LowMass() - PacketConstants::AppCreatedScan) < 0.01f;
  // Carries over from segment to segment: a pair that one segment does not accept is offered to
  // the next, and none is used twice.
  std::size_t p = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ProfileIndexDataPacket& record = profIndexDataPkts_[i];
    const float low = record.LowMass();
    float high = record.HighMass();
    if (appCreated) {
      // Moves the upper limit to the middle of the gap before the next segment: a high mass of 500
      // and a next low mass of 510 give 505. The last segment reaches 100 further instead, so the
      // closing record's marker is never taken for a mass.
      high =
          i + 1 < count ? (record.HighMass() + profIndexDataPkts_[i + 1].LowMass()) * 0.5f : record.HighMass() + 100.0f;
    }
    std::vector<DataPeak> peaks;
    while (p < pairs) {
      const float mass = massIntensityPairs_[2 * p];
      // Written as negated comparisons so that a NaN mass also stops the loop.
      if (!(mass <= high) || (!appCreated && !(low <= mass))) break;
      PeakOptions options = PeakOptions::None;
      if (withFlags_) {
        const std::uint8_t f = flags_[p];
        if ((f & PacketConstants::AnyZqtFlag) != 0) {
          if ((f & PacketConstants::ZqtSatbit) != 0) options |= PeakOptions::Saturated;
          if ((f & PacketConstants::ZqtFragbit) != 0) options |= PeakOptions::Fragmented;
          if ((f & PacketConstants::ZqtMergbit) != 0) options |= PeakOptions::Merged;
          if ((f & PacketConstants::ZqtRefPk) != 0) options |= PeakOptions::Reference;
          if ((f & PacketConstants::ZqtModbit) != 0) options |= PeakOptions::Modified;
        }
      }
      peaks.emplace_back(static_cast<double>(mass), static_cast<double>(massIntensityPairs_[2 * p + 1]), options);
      ++p;
    }
    // The counts are known only now, so the records hold no point counts until the peaks have been
    // built.
    record.NumberPackets = static_cast<std::int32_t>(peaks.size());
    record.TotalPackets = record.NumberPackets;
    // Reports the range as recorded, even where the limit used for sorting the pairs was widened.
    segments.emplace_back(std::move(peaks), MassRangeStruct{record.LowMass(), record.HighMass()});
  }
  std::vector<float>().swap(massIntensityPairs_);
  std::vector<std::uint8_t>().swap(flags_);
  return segments;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
