/*
 * Wraps one decoded UV scan-index record and answers the IScanIndex queries from it. An entry
 * starts zeroed, from a ready struct, or from a reader through Load; the accessors then read the
 * held struct directly. The setters change only this copy in memory.
 */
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

  // All fields are zero through the struct's member initialisers.
  UvScanIndex() = default;
  explicit UvScanIndex(const UvScanIndexStruct& info) : uvScanIndexStructInfo_(info) {}
  // Record size and decoder must belong to the same file revision, as UvScanIndices::Load selects
  // them.
  UvScanIndex(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
              FileIoStructs::ScanIndex::UvScanIndexDecoder decoder);

  const UvScanIndexStruct& UvScanIndexStructInfo() const { return uvScanIndexStructInfo_; }
  // Replaces the whole record, including changes made through SetPacketType or SetTic.
  void SetUvScanIndexStructInfo(const UvScanIndexStruct& value) { uvScanIndexStructInfo_ = value; }

  // Filled for both stored layouts, since the older decoder widens the 32-bit position into it.
  std::int64_t DataOffset() const override { return uvScanIndexStructInfo_.DataOffset; }
  double Frequency() const { return uvScanIndexStructInfo_.Frequency; }
  // Any nonzero stored value counts as true.
  bool IsUniformTime() const { return uvScanIndexStructInfo_.UniformTime != 0; }
  double LongWavelength() const { return uvScanIndexStructInfo_.LongWavelength; }
  std::int32_t NumberOfChannels() const { return uvScanIndexStructInfo_.NumberOfChannels; }
  std::int32_t NumberPackets() const override { return uvScanIndexStructInfo_.NumberPackets; }
  std::int32_t PacketType() const override { return uvScanIndexStructInfo_.PacketType; }
  void SetPacketType(std::int32_t value) { uvScanIndexStructInfo_.PacketType = value; }
  // Same value as StartTime; the record holds a single time.
  double RetentionTime() const { return uvScanIndexStructInfo_.StartTime; }
  double StartTime() const override { return uvScanIndexStructInfo_.StartTime; }
  std::int32_t ScanNumber() const { return uvScanIndexStructInfo_.ScanNumber; }
  double ShortWavelength() const { return uvScanIndexStructInfo_.ShortWavelength; }
  double Tic() const override { return uvScanIndexStructInfo_.TIC; }
  void SetTic(double value) { uvScanIndexStructInfo_.TIC = value; }

 private:
  void Load(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
            FileIoStructs::ScanIndex::UvScanIndexDecoder decoder);

  UvScanIndexStruct uvScanIndexStructInfo_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
