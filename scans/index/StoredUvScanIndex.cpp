/*
 * Fills a UV scan-index entry by reading one record's bytes and passing them to the decoder chosen
 * for the file's revision.
 */
#include "scans/index/StoredUvScanIndex.h"

#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

UvScanIndex::UvScanIndex(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize,
                         std::int64_t position, FileIoStructs::ScanIndex::UvScanIndexDecoder decoder) {
  Load(reader, recordSize, position, decoder);
}

void UvScanIndex::Load(const Facade::Interfaces::IMemoryReader& reader, std::int32_t recordSize, std::int64_t position,
                       FileIoStructs::ScanIndex::UvScanIndexDecoder decoder) {
  // recordSize must be at least the decoder's layout size, or the decoder throws.
  const std::vector<std::uint8_t> bytes = reader.ReadLargeData(position, recordSize);
  uvScanIndexStructInfo_ = decoder(bytes);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
