/*
 * Serves the scan-index records of a UV, photodiode-array or analog device by position. Load
 * settles record size, decoder and view; Item and CreateSubRangeReader then work from those, and
 * Viewer throws when no view is open.
 */
#include "scans/index/UvScanIndices.h"

#include "base/Exceptions.h"
#include "scans/index/IndexTableRange.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace Records = FileIoStructs::ScanIndex;

UvScanIndices::UvScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra)
    : manager_(std::move(manager)), numSpectra_(numSpectra) {}

UvScanIndices::~UvScanIndices() { Dispose(); }

std::int64_t UvScanIndices::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                 std::int32_t fileRevision) {
  sizeOfUvScanIndexStruct_ = Records::GetSizeOfUvScanIndexStructByFileVersion(fileRevision);
  decoder_ = Records::GetUvDecoder(fileRevision);
  // The extent is checked before the view is opened, so Open gets a size already tested against
  // the reader.
  const std::int64_t size =
      IndexTableView::CheckedTableSize(reader, offset, numSpectra_, sizeOfUvScanIndexStruct_, "UV scan index");
  indexViewer_.Open(reader, offset, size, SubViewLimit, manager_.get(), "UV scan index");
  return size;
}

const Facade::Interfaces::IMemoryReader& UvScanIndices::Viewer() const {
  if (!indexViewer_.Viewer()) throw Data::InvalidOperationException("The UV scan index is not loaded.");
  return *indexViewer_.Viewer();
}

std::shared_ptr<UvScanIndex> UvScanIndices::Item(std::int32_t index) const {
  // Computed in 64 bits, so large tables do not wrap: entry 40000000 of 72 bytes starts at
  // 2880000000.
  const std::int64_t position = static_cast<std::int64_t>(index) * sizeOfUvScanIndexStruct_;
  return std::make_shared<UvScanIndex>(Viewer(), sizeOfUvScanIndexStruct_, position, decoder_);
}

std::shared_ptr<const Facade::Interfaces::IMemoryReader> UvScanIndices::CreateSubRangeReader(std::int32_t first,
                                                                                           std::int32_t last) const {
  return CreateIndexRangeReader(Viewer(), sizeOfUvScanIndexStruct_, first, last);
}

void UvScanIndices::Dispose() {
  // The destructor calls Dispose too, so the view must be released only the first time.
  if (disposed_) return;
  disposed_ = true;
  indexViewer_.Release(manager_.get());
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
