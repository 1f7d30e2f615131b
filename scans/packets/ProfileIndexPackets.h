#pragma once
// The profile-index packets: a list of index records, one per segment boundary, and a data
// area of profile words (types 0, 14, 16) or of (mass, intensity) pairs (types 17, 24).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/PackedRecord.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "data/spectra/ISegmentedScanAccess.h"
#include "scans/packets/SimplePacketBase.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Facade::Interfaces::IMemoryReader;
using Data::Interfaces::IMsScanIndexAccess;

// The record in its 28-byte form; the 20-byte form of older files keeps its position at 0.
struct ProfileDataPacket64 {
  static constexpr std::size_t kSize = 28;
  std::uint32_t DataPos = 0;
  float LowMass = 0.0f;
  float HighMass = 0.0f;
  double MassTick = 0.0;
  std::int64_t DataPosOffSet = 0;

  static ProfileDataPacket64 Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

struct ProfileDataPacket63 {
  static constexpr std::size_t kSize = 20;
};

class ProfileIndexDataPacket {
 public:
  static constexpr std::int32_t SizeOfProfileDataPacket63 = ProfileDataPacket63::kSize;
  static constexpr std::int32_t SizeOfProfileDataPacket64 = ProfileDataPacket64::kSize;
  static constexpr std::int32_t Offset32BitDataPos = 0;
  static constexpr std::int32_t OffsetLowMass = 4;
  static constexpr std::int32_t OffsetHighMass = 8;
  static constexpr std::int32_t OffsetMassTick = 12;
  static constexpr std::int32_t Offset64BitDataPos = 20;

  static std::int32_t Size(std::int32_t fileRevision) {
    return fileRevision < 64 ? SizeOfProfileDataPacket63 : SizeOfProfileDataPacket64;
  }
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);

  float LowMass() const { return profileDataPkt_.LowMass; }
  float HighMass() const { return profileDataPkt_.HighMass; }
  double MassTick() const { return profileDataPkt_.MassTick; }

  ProfileDataPacket64 profileDataPkt_;
  std::int64_t DataPos = 0;
  std::int32_t NumberPackets = 0;
  std::int32_t TotalPackets = 0;
};

// Reads the entry's packet count of records from `startPos`; the first record's position
// becomes the data start (0 for a single scan's bytes) and every position becomes relative to
// it. Returns the offset just after the records.
std::int64_t GetProfileIndexPackets(const IMemoryReader& viewer, std::int32_t fileRevision, std::int64_t startPos,
                                    std::vector<ProfileIndexDataPacket>& profIndexDataPkts,
                                    std::int64_t& startOfPktPos, bool isSingleScan = false);
// Where the records of a single scan's bytes lie: after the data, at the end.
std::int64_t GetOffset(std::int64_t length, std::int32_t packetCount, std::int32_t version);

// Types 0 (ProfSpPkt), 14 (ProfSpPkt2) and 16 (ProfSpPkt3) share one decoder, told apart by
// `Layout`.
class ProfileWordsPacket : public SimplePacketBase {
 public:
  enum class Layout { Type0, Type14, Type16 };
  ProfileWordsPacket(Layout layout, const IMemoryReader& viewer, std::int64_t dataOffset,
                     const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, bool isSingleScan);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  std::vector<SegmentData> ExpandProfileBlob();
  const std::vector<ProfileIndexDataPacket>& ProfileIndexes() const { return profIndexDataPkts_; }

 private:
  Layout layout_;
  std::int32_t numProfIndexes_ = 0;
  bool isSingleScan_ = false;
  std::vector<ProfileIndexDataPacket> profIndexDataPkts_;
  std::vector<std::vector<std::uint32_t>> profDataPkt_;
};

class ProfSpPkt : public ProfileWordsPacket {
 public:
  ProfSpPkt(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
            std::int32_t fileRevision, bool isSingleScan = false)
      : ProfileWordsPacket(Layout::Type0, viewer, dataOffset, scanIndex, fileRevision, isSingleScan) {}
  // The packet's byte size; an entry without records has none and starts at `dataOffset`.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                           std::int32_t fileRevision, std::int64_t& startAddress);
};

class ProfSpPkt2 : public ProfileWordsPacket {
 public:
  ProfSpPkt2(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
             std::int32_t fileRevision, bool isSingleScan = false)
      : ProfileWordsPacket(Layout::Type14, viewer, dataOffset, scanIndex, fileRevision, isSingleScan) {}
  // The packet's byte size, its index records included; `startAddress` becomes the data start.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                           std::int32_t fileRevision, std::int64_t& startAddress);
};

class ProfSpPkt3 : public ProfileWordsPacket {
 public:
  ProfSpPkt3(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
             std::int32_t fileRevision, bool isSingleScan = false)
      : ProfileWordsPacket(Layout::Type16, viewer, dataOffset, scanIndex, fileRevision, isSingleScan) {}
  // The packet's byte size, its index records included; `startAddress` becomes the data start.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                           std::int32_t fileRevision, std::int64_t& startAddress);
};

// Types 17 (LowResSpDataPkt3, 8 bytes a point) and 24 (LowResSpDataPkt4, 9 bytes a point).
class PairsPacket : public SimplePacketBase {
 public:
  PairsPacket(bool withFlags, const IMemoryReader& viewer, std::int64_t dataOffset,
              const IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, bool isSingleScan);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  std::vector<SegmentData> ExpandProfileBlob();
  std::int32_t DataSize() const { return withFlags_ ? 9 : 8; }
  // Where the packet's index records were read from.
  std::int64_t DataOffset() const { return dataOffset_; }

 private:
  bool withFlags_;
  std::int32_t numProfIndexes_ = 0;
  std::int64_t dataOffset_ = 0;
  bool isSingleScan_ = false;
  std::vector<ProfileIndexDataPacket> profIndexDataPkts_;
  std::vector<float> massIntensityPairs_;
  std::vector<std::uint8_t> flags_;
};

class LowResSpDataPkt3 : public PairsPacket {
 public:
  LowResSpDataPkt3(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                   std::int32_t fileRevision, bool isSingleScan = false)
      : PairsPacket(false, viewer, dataOffset, scanIndex, fileRevision, isSingleScan) {}
  // The data area of a scan's points, all segments in order: (mass, intensity) float pairs; empty for
  // a scan without points. The writer adds the index records.
  static std::vector<std::uint8_t> Compress(const Data::Interfaces::ISegmentedScanAccess* segmentedScan);
  // The data area before the index records and the records themselves; `startAddress`
  // becomes the data start.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                           std::int32_t fileRevision, std::int64_t& startAddress);
};

class LowResSpDataPkt4 : public PairsPacket {
 public:
  LowResSpDataPkt4(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                   std::int32_t fileRevision, bool isSingleScan = false)
      : PairsPacket(true, viewer, dataOffset, scanIndex, fileRevision, isSingleScan) {}
  // The data area of a scan's points, all segments in order: (mass, intensity) float pairs, then one flag byte per
  // point; empty for a scan without points. The writer adds the index records.
  static std::vector<std::uint8_t> Compress(const Data::Interfaces::ISegmentedScanAccess* segmentedScan);
  // The data area before the index records and the records themselves; `startAddress`
  // becomes the data start.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                           std::int32_t fileRevision, std::int64_t& startAddress);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
