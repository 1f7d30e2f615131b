#pragma once
// Scan-index records of every stored layout, written field by field so that a test names the
// values it checks.
#include <cstdint>
#include <vector>

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

struct MsIndexRecord {
  std::int32_t DataSize = 0;
  std::int32_t TrailerOffset = 0;
  std::int32_t ScanTypeIndex = -1;
  std::int32_t ScanNumber = 1;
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
};

struct UvIndexRecord {
  std::int32_t ScanNumber = 1;
  std::int32_t PacketType = 0;
  std::int32_t NumberPackets = 1;
  std::int32_t NumberOfChannels = 1;
  std::int32_t UniformTime = 0;
  double Frequency = 0.0;
  double StartTime = 0.0;
  double ShortWavelength = 0.0;
  double LongWavelength = 0.0;
  double TIC = 0.0;
  std::int64_t DataOffset = 0;
};

// The record as a file of `fileRevision` stores it: 88 bytes above revision 64, 80 at 64
// (a 32-bit position first, no size or cycle), 72 below (the 32-bit position is the offset).
void AppendMsIndexRecord(ByteBuilder& out, const MsIndexRecord& r, std::int32_t fileRevision);
// 72 bytes from revision 64, 64 bytes below (the 32-bit position is the offset).
void AppendUvIndexRecord(ByteBuilder& out, const UvIndexRecord& r, std::int32_t fileRevision);

}  // namespace VelmorPexton::Testing
