/*
 * Gives out the segmented scan or centroid stream of scans held in memory, both through one
 * range-checked lookup by list position.
 */
#include "processing/averaging/ScanFromListCreator.h"

#include "base/Exceptions.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

ScanFromListCreator::ScanFromListCreator(std::vector<std::shared_ptr<const Data::Business::Scan>> scanList)
    : scanList_(std::move(scanList)) {
  // A null entry fails here, at construction, because ScanAt dereferences the entry without
  // testing it. An empty list is accepted, but then every position is out of range.
  for (const auto& scan : scanList_) {
    if (!scan) throw Data::ArgumentNullException("scanList");
  }
}

const Data::Business::Scan& ScanFromListCreator::ScanAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= scanList_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  return *scanList_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Data::Business::SegmentedScan> ScanFromListCreator::CreateSegmentedScan(std::int32_t index) const {
  return ScanAt(index).SegmentedScan();
}

std::shared_ptr<Data::Business::CentroidStream> ScanFromListCreator::CreateCentroidStream(std::int32_t index) const {
  return ScanAt(index).CentroidScan();
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
