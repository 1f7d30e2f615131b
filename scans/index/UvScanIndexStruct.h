#pragma once
// The scan-index record of UV, photodiode-array and analog devices in its two stored layouts;
// the older one lacks the 64-bit packet position and keeps only the 32-bit one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex {

// File revisions 64 and above.
struct UvScanIndexStruct {
  static constexpr std::size_t kSize = 72;
  std::uint32_t DataOffset32Bit = 0;
  std::int32_t ScanNumber = 0;
  std::int32_t PacketType = 0;
  std::int32_t NumberPackets = 0;
  std::int32_t NumberOfChannels = 0;
  std::int32_t UniformTime = 0;
  double Frequency = 0.0;
  double StartTime = 0.0;
  double ShortWavelength = 0.0;
  double LongWavelength = 0.0;
  double TIC = 0.0;
  std::int64_t DataOffset = 0;

  static UvScanIndexStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

// File revisions below 64.
struct UvScanIndexStructOld {
  static constexpr std::size_t kSize = 64;
};

// A block shorter than the layout is refused.
UvScanIndexStruct ReadUvScanIndexStruct(std::span<const std::uint8_t> bytes);
UvScanIndexStruct ReadUvScanIndexStructOld(std::span<const std::uint8_t> bytes);

using UvScanIndexDecoder = UvScanIndexStruct (*)(std::span<const std::uint8_t> bytes);

// 72 or 64 bytes by file revision.
std::int32_t GetSizeOfUvScanIndexStructByFileVersion(std::int32_t fileRevision);
UvScanIndexDecoder GetUvDecoder(std::int32_t fileRevision);

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex
