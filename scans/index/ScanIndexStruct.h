#pragma once
// The mass-spectrometer scan-index record in its three stored layouts. Every layout is read
// into the current one: the older ones lack DataSize and CycleNumber (read as 0), and the oldest
// keeps only a 32-bit packet position.
#include <cstddef>
#include <cstdint>
#include <span>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex {

// File revisions above 64.
struct ScanIndexStruct {
  static constexpr std::size_t kSize = 88;
  std::int32_t DataSize = 0;
  std::int32_t TrailerOffset = 0;
  std::int32_t ScanTypeIndex = 0;
  std::int32_t ScanNumber = 0;
  std::uint32_t PacketType = 0;
  std::int32_t NumberPackets = 0;
  double StartTime = 0.0;
  double TIC = 0.0;
  double BasePeakIntensity = 0.0;
  double BasePeakMass = 0.0;
  double LowMass = 0.0;
  double HighMass = 0.0;
  std::int64_t DataOffset = 0;
  std::int32_t CycleNumber = 0;

  static ScanIndexStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

// File revision 64: a 32-bit position (ignored) where DataSize lies, no cycle number.
struct ScanIndexStruct2 {
  static constexpr std::size_t kSize = 80;
};

// File revisions below 64: the 32-bit position is the only packet position.
struct ScanIndexStruct1 {
  static constexpr std::size_t kSize = 72;
};

// The decoders of the three layouts; a block shorter than the layout is refused.
ScanIndexStruct ReadScanIndexStruct(std::span<const std::uint8_t> bytes);
ScanIndexStruct ReadScanIndexStruct2(std::span<const std::uint8_t> bytes);
ScanIndexStruct ReadScanIndexStruct1(std::span<const std::uint8_t> bytes);

using ScanIndexDecoder = ScanIndexStruct (*)(std::span<const std::uint8_t> bytes);

// 88, 80 or 72 bytes by file revision.
std::int32_t GetSizeOfScanIndexStructByFileVersion(std::int32_t fileRevision);
ScanIndexDecoder GetDecoder(std::int32_t fileRevision);

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex
