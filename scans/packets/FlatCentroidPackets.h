#pragma once
// The flat point-array packets: low resolution (types 1 and 15), high resolution (type 2) and
// standard accuracy (type 5). Each reads its bytes at construction and yields one segment over
// the scan's mass range on first request.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "data/spectra/ISegmentedScanAccess.h"
#include "scans/packets/SimplePacketBase.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Facade::Interfaces::IMemoryReader;
using Data::Interfaces::IMsScanIndexAccess;
using Data::Interfaces::ISegmentedScanAccess;

class LowResSpDataPkt : public SimplePacketBase {
 public:
  static constexpr std::int32_t LowResDataStructSize = 8;
  LowResSpDataPkt(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                  std::int32_t fileRevision);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  static std::int64_t Size(const IMsScanIndexAccess& scanIndex);
  std::vector<SegmentData> ExpandProfileBlob(double lowMass, double highMass);
  // The packet of a scan's points, 8 bytes each; empty for a scan without points.
  static std::vector<std::uint8_t> Compress(const ISegmentedScanAccess* segmentedScan);

 private:
  std::int32_t numIndexStruct_ = 0;
  std::vector<std::uint8_t> profileBlob_;
};

class LowResSpDataPkt2 : public SimplePacketBase {
 public:
  static constexpr std::int32_t LowResDataStructSize = 8;
  static constexpr std::array<std::uint32_t, 8> Scales{1, 8, 64, 512, 4096, 32768, 262144, 2097152};
  LowResSpDataPkt2(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                   std::int32_t fileRevision);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  static std::int64_t Size(const IMsScanIndexAccess& scanIndex);
  std::vector<SegmentData> ExpandProfileBlob();
  // The packet of a scan's points, 8 bytes each; empty for a scan without points.
  static std::vector<std::uint8_t> Compress(const ISegmentedScanAccess* segmentedScan);
  // The stored flag bits of each PeakOptions & 7.
  static std::array<std::uint8_t, 8> MakeByteFlagsTable();
  static const std::array<std::uint8_t, 8>& FlagConvert();

 private:
  std::int32_t numIndexStruct_ = 0;
  MassRangeStruct range_;
  std::vector<std::uint8_t> profileBlob_;
};

class HrSpDataPkt : public SimplePacketBase {
 public:
  static constexpr std::int32_t HighResDataStructSize = 16;
  HrSpDataPkt(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
              std::int32_t fileRevision, bool includeRefPeaks = false);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  static std::int64_t Size(const IMsScanIndexAccess& scanIndex);
  std::vector<SegmentData> ExpandProfileBlob(double lowMass, double highMass);
  static std::vector<DataPeak> Convert(std::int32_t numIndexStruct, std::int32_t sizeOfHiResSpTypeStruct,
                                       bool includeRefPeaks, const std::vector<std::uint8_t>& profileBlob);
  // The packet of a scan's points, 16 bytes each; empty for a scan without points.
  static std::vector<std::uint8_t> Compress(const ISegmentedScanAccess* segmentedScan);
  // The stored flag bits of each PeakOptions & 0x3F.
  static std::array<std::uint8_t, 64> MakeByteFlagsTable();
  static const std::array<std::uint8_t, 64>& FlagConvert();

 private:
  bool includeRefPeaks_ = false;
  std::int32_t numIndexStruct_ = 0;
  std::vector<std::uint8_t> profileBlob_;
};

class StandardAccuracyPacket : public SimplePacketBase {
 public:
  static constexpr std::int32_t SizeOfStandardAccuracyStruct = 10;
  StandardAccuracyPacket(const IMemoryReader& viewer, std::int64_t dataOffset, const IMsScanIndexAccess& scanIndex,
                         std::int32_t fileRevision, std::vector<double> massCalibrators);
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  static std::int64_t Size(const IMsScanIndexAccess& scanIndex);
  std::vector<SegmentData> ExpandProfileBlob(double lowMass, double highMass);
  static std::vector<DataPeak> Convert(std::int32_t numberOfPackets, std::int32_t sizeOfStandardAccuracyStruct,
                                       const std::vector<double>& massCalibrators,
                                       const std::vector<std::uint8_t>& profileBlob);

 private:
  std::vector<double> massCalibrators_;
  std::int32_t numberOfPackets_ = 0;
  std::vector<std::uint8_t> profileBlob_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
