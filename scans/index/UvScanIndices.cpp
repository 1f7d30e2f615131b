#include "scans/index/UvScanIndices.h"

#include "base/Exceptions.h"
#include "scans/index/IndexTableRange.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace Records = FileIoStructs::ScanIndex;

UvScanIndices::UvScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra)
    : _manager(std::move(manager)), _numSpectra(numSpectra) {}

UvScanIndices::~UvScanIndices() { Dispose(); }

std::int64_t UvScanIndices::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                 std::int32_t fileRevision) {
  _sizeOfUvScanIndexStruct = Records::GetSizeOfUvScanIndexStructByFileVersion(fileRevision);
  _decoder = Records::GetUvDecoder(fileRevision);
  const std::int64_t size =
      IndexTableView::CheckedTableSize(reader, offset, _numSpectra, _sizeOfUvScanIndexStruct, "UV scan index");
  _indexViewer.Open(reader, offset, size, SubViewLimit, _manager.get(), "UV scan index");
  return size;
}

const Facade::Interfaces::IMemoryReader& UvScanIndices::Viewer() const {
  if (!_indexViewer.Viewer()) throw Data::InvalidOperationException("The UV scan index is not loaded.");
  return *_indexViewer.Viewer();
}

std::shared_ptr<UvScanIndex> UvScanIndices::Item(std::int32_t index) const {
  const std::int64_t position = static_cast<std::int64_t>(index) * _sizeOfUvScanIndexStruct;
  return std::make_shared<UvScanIndex>(Viewer(), _sizeOfUvScanIndexStruct, position, _decoder);
}

std::shared_ptr<const Facade::Interfaces::IMemoryReader> UvScanIndices::CreateSubRangeReader(std::int32_t first,
                                                                                           std::int32_t last) const {
  return CreateIndexRangeReader(Viewer(), _sizeOfUvScanIndexStruct, first, last);
}

void UvScanIndices::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _indexViewer.Release(_manager.get());
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
