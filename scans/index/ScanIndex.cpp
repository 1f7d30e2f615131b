/*
 * Decodes one index record into a struct when loaded, using the decoder the caller passes for the
 * record's layout. The accessors then answer from that struct, splitting its packed 32-bit words
 * into 16-bit halves.
 */
#include "scans/index/ScanIndex.h"

#include <vector>

#include "scans/packets/PacketHelper.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

ScanIndex::ScanIndex(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
                     FileIoStructs::ScanIndex::ScanIndexDecoder decoder) {
  Load(reader, recordSize, position, decoder);
}

void ScanIndex::Load(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
                     FileIoStructs::ScanIndex::ScanIndexDecoder decoder) {
  // A record the reader holds in place is decoded there, without a copy.
  if (recordSize > 0) {
    if (const std::uint8_t* at = reader.DirectBytes(position, static_cast<std::uint64_t>(recordSize))) {
      scanIndexStructInfo_ = decoder(std::span<const std::uint8_t>(at, static_cast<std::size_t>(recordSize)));
      return;
    }
  }
  // Reached when the reader has no direct pointer to give, or when the record size is not
  // positive.
  const std::vector<std::uint8_t> bytes = reader.ReadLargeData(position, recordSize);
  scanIndexStructInfo_ = decoder(bytes);
}

// The segment is the upper half of the packed word: 0x00020005 gives segment 2. A word of -1 gives
// 0, where the shift alone would give -1.
std::int32_t ScanIndex::ScanSegment() const {
  const std::int32_t sti = scanIndexStructInfo_.ScanTypeIndex;
  return sti == -1 ? 0 : (sti >> 16);
}

// The lower half of the same word, 5 for 0x00020005; without the test, -1 would come out as 65535.
std::int32_t ScanIndex::ScanTypeIndex() const {
  const std::int32_t sti = scanIndexStructInfo_.ScanTypeIndex;
  return sti == -1 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(sti) & 0xFFFFu);
}

bool ScanIndex::IsCentroidScan() const {
  const std::uint32_t word = scanIndexStructInfo_.PacketType;
  return Packets::PacketHelper::IsCentroidScan(static_cast<std::int32_t>(word & 0xFFFFu),
                                               static_cast<std::int32_t>(word >> 16));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
