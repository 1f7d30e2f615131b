#pragma once
// One decoded mass-spectrometer scan-index entry, always in the current layout.
#include <cstdint>

#include "container/io/IMemoryReader.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "data/spectra/ISimpleScanHeader.h"
#include "scans/index/IScanIndex.h"
#include "scans/index/ScanIndexStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// It is also the header of its scan in the device's scan list (scan number and retention
// time), which the chromatogram scan readers take.
class ScanIndex : public IScanIndex,
                  public Data::Interfaces::IMsScanIndexAccess,
                  public Data::Interfaces::ISimpleScanHeader {
 public:
  using ScanIndexStruct = FileIoStructs::ScanIndex::ScanIndexStruct;

  // All zero; callers fill it through SetScanIndexStructInfo.
  ScanIndex() = default;
  explicit ScanIndex(const ScanIndexStruct& info) : scanIndexStructInfo_(info) {}
  // Reads `recordSize` bytes at `position` and decodes them with `decoder`.
  ScanIndex(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
            FileIoStructs::ScanIndex::ScanIndexDecoder decoder);

  const ScanIndexStruct& ScanIndexStructInfo() const { return scanIndexStructInfo_; }
  void SetScanIndexStructInfo(const ScanIndexStruct& value) { scanIndexStructInfo_ = value; }

  std::int32_t ScanByteLength() const { return scanIndexStructInfo_.DataSize; }
  double BasePeakIntensity() const override { return scanIndexStructInfo_.BasePeakIntensity; }
  double BasePeakMass() const override { return scanIndexStructInfo_.BasePeakMass; }
  double LowMass() const override { return scanIndexStructInfo_.LowMass; }
  double HighMass() const override { return scanIndexStructInfo_.HighMass; }
  double StartTime() const override { return scanIndexStructInfo_.StartTime; }
  double RetentionTime() const override { return scanIndexStructInfo_.StartTime; }
  double Tic() const override { return scanIndexStructInfo_.TIC; }
  double TIC() const override { return scanIndexStructInfo_.TIC; }
  std::int32_t ScanNumber() const override { return scanIndexStructInfo_.ScanNumber; }
  std::int32_t TrailerOffset() const { return scanIndexStructInfo_.TrailerOffset; }
  std::int64_t DataOffset() const override { return scanIndexStructInfo_.DataOffset; }
  std::int32_t CycleNumber() const override { return scanIndexStructInfo_.CycleNumber; }
  std::int32_t NumberPackets() const override { return scanIndexStructInfo_.NumberPackets; }
  std::int32_t PacketCount() const override { return scanIndexStructInfo_.NumberPackets; }
  // All 32 bits: the packet type in the low half, its flags in the high half.
  std::int32_t PacketType() const override { return static_cast<std::int32_t>(scanIndexStructInfo_.PacketType); }
  std::int32_t HighPacketTypeWord() const { return static_cast<std::int32_t>(scanIndexStructInfo_.PacketType >> 16); }

  // The stored segment-and-event word itself (-1 stays -1).
  std::int32_t ScanTypeRawIndex() const { return scanIndexStructInfo_.ScanTypeIndex; }
  std::int32_t ScanEventNumber() const override { return scanIndexStructInfo_.ScanTypeIndex; }
  bool IsScanTypeIndexSpecified() const { return scanIndexStructInfo_.ScanTypeIndex != -1; }
  // The segment (high half, with sign); 0 when no event is named. A negative word other than
  // -1 gives a negative segment, which callers must treat as out of range.
  std::int32_t ScanSegment() const;
  std::int32_t SegmentNumber() const override { return ScanSegment(); }
  // The event within the segment (low half, 0 to 65535); 0 when no event is named.
  std::int32_t ScanTypeIndex() const;
  bool IsCentroidScan() const override;

 private:
  void Load(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
            FileIoStructs::ScanIndex::ScanIndexDecoder decoder);

  ScanIndexStruct scanIndexStructInfo_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
