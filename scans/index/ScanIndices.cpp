#include "scans/index/ScanIndices.h"

#include "base/Exceptions.h"
#include "scans/index/IndexTableRange.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace Records = FileIoStructs::ScanIndex;

ScanIndices::ScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra)
    : _manager(std::move(manager)), _numSpectra(numSpectra) {}

ScanIndices::~ScanIndices() { Dispose(); }

std::int64_t ScanIndices::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                               std::int32_t fileRevision) {
  _sizeOfScanIndexStruct = Records::GetSizeOfScanIndexStructByFileVersion(fileRevision);
  _decoder = Records::GetDecoder(fileRevision);
  const std::int64_t size =
      IndexTableView::CheckedTableSize(reader, offset, _numSpectra, _sizeOfScanIndexStruct, "scan index");
  _indexViewer.Open(reader, offset, size, SubViewLimit, _manager.get(), "scan index");
  return size;
}

const Facade::Interfaces::IMemoryReader& ScanIndices::Viewer() const {
  if (!_indexViewer.Viewer()) throw Data::InvalidOperationException("The scan index is not loaded.");
  return *_indexViewer.Viewer();
}

std::shared_ptr<ScanIndex> ScanIndices::Item(std::int32_t index) const {
  const std::int64_t position = static_cast<std::int64_t>(index) * _sizeOfScanIndexStruct;
  return std::make_shared<ScanIndex>(Viewer(), _sizeOfScanIndexStruct, position, _decoder);
}

ScanIndex ScanIndices::ItemValue(std::int32_t index) const {
  const std::int64_t position = static_cast<std::int64_t>(index) * _sizeOfScanIndexStruct;
  return ScanIndex(Viewer(), _sizeOfScanIndexStruct, position, _decoder);
}

double ScanIndices::GetRetentionTime(std::int32_t index) const {
  return Viewer().ReadDouble(static_cast<std::int64_t>(index) * _sizeOfScanIndexStruct + StartTimeOffset);
}

std::shared_ptr<const Facade::Interfaces::IMemoryReader> ScanIndices::CreateSubRangeReader(std::int32_t first,
                                                                                         std::int32_t last) const {
  return CreateIndexRangeReader(Viewer(), _sizeOfScanIndexStruct, first, last);
}

void ScanIndices::Dispose() {
  if (_disposed) return;
  _indexViewer.Release(_manager.get());
  _disposed = true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
