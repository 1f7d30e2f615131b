#include "processing/averaging/ScanFromFileCreator.h"

#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderBase.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

ScanFromFileCreator::ScanFromFileCreator(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader)
    : _rawDataReader(std::move(rawDataReader)) {
  if (!_rawDataReader) throw Data::ArgumentNullException("rawDataReader");
}

void ScanFromFileCreator::Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) {
  _scanNumbers = scanNumbers;
  _cacheLimit = cacheLimit;
  _segmentedScanCache.clear();
}

std::int32_t ScanFromFileCreator::ScanNumberAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _scanNumbers.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  return _scanNumbers[static_cast<std::size_t>(index)];
}

std::shared_ptr<Data::Business::SegmentedScan> ScanFromFileCreator::CreateSegmentedScan(std::int32_t index) {
  const std::int32_t scanNumber = ScanNumberAt(index);
  if (static_cast<std::size_t>(_cacheLimit < 0 ? 0 : _cacheLimit) < _scanNumbers.size()) {
    return _rawDataReader->GetSegmentedScanFromScanNumber(scanNumber);
  }
  if (_segmentedScanCache.size() != _scanNumbers.size()) _segmentedScanCache.assign(_scanNumbers.size(), nullptr);
  auto& slot = _segmentedScanCache[static_cast<std::size_t>(index)];
  if (!slot) slot = _rawDataReader->GetSegmentedScanFromScanNumber(scanNumber);
  return slot;
}

std::shared_ptr<Data::Business::CentroidStream> ScanFromFileCreator::CreateCentroidStream(std::int32_t index) {
  return _rawDataReader->GetCentroidStream(ScanNumberAt(index), false);
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
