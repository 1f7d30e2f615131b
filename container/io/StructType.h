/*
 * Numbers the record kinds from 0 upward without gaps, the values written out so that a kind keeps
 * its number when names are moved. EndOfType follows the last kind: its 26 equals the number of
 * kinds before it, 0 to 25, so a kind added ahead of it must raise it.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo {

// Record kinds whose stored size the structure-size table gives (Utilities::StructSizeLookup).
enum class StructType : std::int32_t {
  GenericDataItemStructType = 0,
  RawFileInfoStructType = 1,
  RunHeaderStructType = 2,
  FileHeaderStructType = 3,
  SeqRowInfoStructType = 4,
  UvScanIndexStructType = 5,
  InstIdInfoStructType = 6,
  AutoSamplerConfigStructType = 7,
  AsrProfileIndexStructType = 8,
  ProfileDataPacket64Type = 9,
  MsReactionStructType = 10,
  MsReactionStruct01Type = 11,
  MsReactionStruct02Type = 12,
  MsReactionStruct03Type = 13,
  HighResSpTypeStructType = 14,
  LowResSpTypeStructType = 15,
  BufferInfoStructType = 16,
  SequenceInfoType = 17,
  ScanEventInfoStructType = 18,
  ScanIndexStructType = 19,
  NoiseInfoPacketStructType = 20,
  PacketHeaderStructType = 21,
  ProfileSegmentStructType = 22,
  AuditDataStructType = 23,
  StandardAccuracyStructType = 24,
  VirtualControllerInfoStruct = 25,
  EndOfType = 26,
};

}  // namespace VelmorPexton::Corvane::Mirevo
