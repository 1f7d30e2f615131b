/*
 * Serves the scans of an average by list position, turning each position into a scan number and
 * asking the reader for it. Initialize has to come first: until then the list is empty and every
 * position fails as out of range. Centroid streams are read anew on each call, while segmented
 * scans may be kept.
 */
#include "processing/averaging/ScanFromFileCreator.h"

#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderBase.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

ScanFromFileCreator::ScanFromFileCreator(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader)
    : rawDataReader_(std::move(rawDataReader)) {
  if (!rawDataReader_) throw Data::ArgumentNullException("rawDataReader");
}

void ScanFromFileCreator::Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) {
  scanNumbers_ = scanNumbers;
  cacheLimit_ = cacheLimit;
  segmentedScanCache_.clear();
}

std::int32_t ScanFromFileCreator::ScanNumberAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= scanNumbers_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  return scanNumbers_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Data::Business::SegmentedScan> ScanFromFileCreator::CreateSegmentedScan(std::int32_t index) {
  const std::int32_t scanNumber = ScanNumberAt(index);
  // A negative limit counts as 0. With a limit of 20, a list of 20 scans is cached and a list of
  // 21 is not.
  if (static_cast<std::size_t>(cacheLimit_ < 0 ? 0 : cacheLimit_) < scanNumbers_.size()) {
    return rawDataReader_->GetSegmentedScanFromScanNumber(scanNumber);
  }
  // Initialize only empties the cache, so the first cached request gives it one null slot per
  // scan.
  if (segmentedScanCache_.size() != scanNumbers_.size()) segmentedScanCache_.assign(scanNumbers_.size(), nullptr);
  auto& slot = segmentedScanCache_[static_cast<std::size_t>(index)];
  if (!slot) slot = rawDataReader_->GetSegmentedScanFromScanNumber(scanNumber);
  return slot;
}

std::shared_ptr<Data::Business::CentroidStream> ScanFromFileCreator::CreateCentroidStream(std::int32_t index) {
  return rawDataReader_->GetCentroidStream(ScanNumberAt(index), false);
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
