/*
 * Gives random access to the fixed-size scan-index records of one device. Load picks record size
 * and decoder by file revision, checks the table's extent and opens a view on it; after that, each
 * lookup multiplies the index by the record size and reads through Viewer. Load must therefore
 * come before any lookup.
 */
#include "scans/index/ScanIndices.h"

#include "base/Exceptions.h"
#include "scans/index/IndexTableRange.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace Records = FileIoStructs::ScanIndex;

ScanIndices::ScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra)
    : manager_(std::move(manager)), numSpectra_(numSpectra) {}

ScanIndices::~ScanIndices() { Dispose(); }

std::int64_t ScanIndices::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                               std::int32_t fileRevision) {
  sizeOfScanIndexStruct_ = Records::GetSizeOfScanIndexStructByFileVersion(fileRevision);
  decoder_ = Records::GetDecoder(fileRevision);
  const std::int64_t size =
      IndexTableView::CheckedTableSize(reader, offset, numSpectra_, sizeOfScanIndexStruct_, "scan index");
  indexViewer_.Open(reader, offset, size, SubViewLimit, manager_.get(), "scan index");
  return size;
}

const Facade::Interfaces::IMemoryReader& ScanIndices::Viewer() const {
  if (!indexViewer_.Viewer()) throw Data::InvalidOperationException("The scan index is not loaded.");
  return *indexViewer_.Viewer();
}

std::shared_ptr<ScanIndex> ScanIndices::Item(std::int32_t index) const {
  // The index is widened before the multiplication: record 30000000 of 88 bytes lies at
  // 2640000000, beyond 32 bits signed.
  const std::int64_t position = static_cast<std::int64_t>(index) * sizeOfScanIndexStruct_;
  return std::make_shared<ScanIndex>(Viewer(), sizeOfScanIndexStruct_, position, decoder_);
}

ScanIndex ScanIndices::ItemValue(std::int32_t index) const {
  const std::int64_t position = static_cast<std::int64_t>(index) * sizeOfScanIndexStruct_;
  return ScanIndex(Viewer(), sizeOfScanIndexStruct_, position, decoder_);
}

// Reads just the eight bytes of StartTime and skips the decoder, which works because all three
// layouts keep that field at offset 24.
double ScanIndices::GetRetentionTime(std::int32_t index) const {
  return Viewer().ReadDouble(static_cast<std::int64_t>(index) * sizeOfScanIndexStruct_ + StartTimeOffset);
}

std::shared_ptr<const Facade::Interfaces::IMemoryReader> ScanIndices::CreateSubRangeReader(std::int32_t first,
                                                                                         std::int32_t last) const {
  return CreateIndexRangeReader(Viewer(), sizeOfScanIndexStruct_, first, last);
}

// The flag makes a second call do nothing, so the destructor can follow an explicit Dispose.
void ScanIndices::Dispose() {
  if (disposed_) return;
  indexViewer_.Release(manager_.get());
  disposed_ = true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
