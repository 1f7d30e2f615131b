#pragma once
// One decoded UV, photodiode-array or analog scan-index entry. (The public record of the same
// name lives in the data model; this is the stored entry's wrapper.)
#include <cstdint>

#include "container/io/IMemoryReader.h"
#include "scans/index/IScanIndex.h"
#include "scans/index/UvScanIndexStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class UvScanIndex : public IScanIndex {
 public:
  using UvScanIndexStruct = FileIoStructs::ScanIndex::UvScanIndexStruct;

  UvScanIndex() = default;
  explicit UvScanIndex(const UvScanIndexStruct& info) : _uvScanIndexStructInfo(info) {}
  UvScanIndex(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
              FileIoStructs::ScanIndex::UvScanIndexDecoder decoder);

  const UvScanIndexStruct& UvScanIndexStructInfo() const { return _uvScanIndexStructInfo; }
  void SetUvScanIndexStructInfo(const UvScanIndexStruct& value) { _uvScanIndexStructInfo = value; }

  std::int64_t DataOffset() const override { return _uvScanIndexStructInfo.DataOffset; }
  double Frequency() const { return _uvScanIndexStructInfo.Frequency; }
  bool IsUniformTime() const { return _uvScanIndexStructInfo.UniformTime != 0; }
  double LongWavelength() const { return _uvScanIndexStructInfo.LongWavelength; }
  std::int32_t NumberOfChannels() const { return _uvScanIndexStructInfo.NumberOfChannels; }
  std::int32_t NumberPackets() const override { return _uvScanIndexStructInfo.NumberPackets; }
  std::int32_t PacketType() const override { return _uvScanIndexStructInfo.PacketType; }
  void SetPacketType(std::int32_t value) { _uvScanIndexStructInfo.PacketType = value; }
  double RetentionTime() const { return _uvScanIndexStructInfo.StartTime; }
  double StartTime() const override { return _uvScanIndexStructInfo.StartTime; }
  std::int32_t ScanNumber() const { return _uvScanIndexStructInfo.ScanNumber; }
  double ShortWavelength() const { return _uvScanIndexStructInfo.ShortWavelength; }
  double Tic() const override { return _uvScanIndexStructInfo.TIC; }
  void SetTic(double value) { _uvScanIndexStructInfo.TIC = value; }

 private:
  void Load(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
            FileIoStructs::ScanIndex::UvScanIndexDecoder decoder);

  UvScanIndexStruct _uvScanIndexStructInfo;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
