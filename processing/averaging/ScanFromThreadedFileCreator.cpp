/*
 * Reads an average's segmented scans in parallel into a cache with one slot per list position.
 * Initialize stores the list and fills the first window; CreateSegmentedScan answers from it or
 * moves the window to the requested position. Both fill slots through CacheScans, which returns
 * once its workers have finished. Centroid streams bypass the cache.
 */
#include "processing/averaging/ScanFromThreadedFileCreator.h"

#include <algorithm>

#include <tbb/task_group.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

ScanFromThreadedFileCreator::ScanFromThreadedFileCreator(
    std::shared_ptr<Data::Interfaces::IRawFileThreadManager> rawFile,
    const Data::Business::InstrumentSelection& requiredInstrument, bool includeReferencePeaks)
    : includeReferencePeaks_(includeReferencePeaks), rawData_(std::move(rawFile)), required_(requiredInstrument) {
  if (!rawData_) throw Data::ArgumentNullException("rawFile");
}

void ScanFromThreadedFileCreator::CheckIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= scanNumbers_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
}

std::shared_ptr<Data::Interfaces::IRawDataExtended> ScanFromThreadedFileCreator::NewAccessor(
    bool setReferenceFlag) const {
  auto accessor = rawData_->CreateThreadAccessor();
  if (!accessor) throw Data::ObjectDisposedException("The raw file's thread manager has been disposed.");
  // The device is selected before the accessor is handed out, as each accessor is new and the scan
  // numbers belong to the required device.
  accessor->SelectInstrument(required_.DeviceType(), required_.InstrumentIndex());
  if (setReferenceFlag) accessor->SetIncludeReferenceAndExceptionData(includeReferencePeaks_);
  return accessor;
}

void ScanFromThreadedFileCreator::Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) {
  scanNumbers_ = scanNumbers;
  cacheLimit_ = cacheLimit;
  // The cache has the length of the list, not of the window, so a list position is also its slot
  // number.
  segmentedScanCache_.assign(scanNumbers_.size(), nullptr);
  const auto end = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::max(cacheLimit, 0), static_cast<std::int64_t>(scanNumbers_.size())));
  // A limit of 0 or less, or an empty list, gives an end of 0 and nothing is read ahead.
  if (end >= 1) CacheScans(scanNumbers_, 0, end);
}

std::shared_ptr<Data::Business::SegmentedScan> ScanFromThreadedFileCreator::CreateSegmentedScan(std::int32_t index) {
  CheckIndex(index);
  if (cacheLimit_ < 1) {
    // A reader kept from construction would outlive a disposal of the manager and read a
    // closed file as an empty scan; a reader taken per read fails as the prefetch does.
    return NewAccessor(true)->GetSegmentedScanFromScanNumber(scanNumbers_[static_cast<std::size_t>(index)]);
  }
  auto& slot = segmentedScanCache_[static_cast<std::size_t>(index)];
  if (slot) return slot;
  // The fill sets slots to null without resizing, so at most one window of scans is held.
  std::fill(segmentedScanCache_.begin(), segmentedScanCache_.end(), nullptr);
  // The sum is taken in 64 bits so that a very large limit cannot overflow. With 60 scans and a
  // limit of 20, a miss at 25 reads 25 to 44, and one at 50 reads 50 to 59.
  const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(scanNumbers_.size()), static_cast<std::int64_t>(index) + cacheLimit_));
  CacheScans(scanNumbers_, index, end);
  return segmentedScanCache_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Data::Business::CentroidStream> ScanFromThreadedFileCreator::CreateCentroidStream(std::int32_t index) {
  CheckIndex(index);
  return NewAccessor(false)->GetCentroidStream(scanNumbers_[static_cast<std::size_t>(index)], false);
}

void ScanFromThreadedFileCreator::CacheScans(const std::vector<std::int32_t>& scanNumbers,
                                             std::int32_t startCacheIndex, std::int32_t endCacheIndexExclusive) {
  // A task covers a tenth of the range but at least 10 scans: 45 scans give tasks of 10, 10, 10,
  // 10 and 5, while 300 give ten tasks of 30.
  const std::int32_t subRange = std::max(10, (endCacheIndexExclusive - startCacheIndex) / 10);
  for (std::int32_t chunk = startCacheIndex; chunk < endCacheIndexExclusive; chunk += PrefetchChunk) {
    const std::int32_t chunkEnd = std::min(endCacheIndexExclusive, chunk + PrefetchChunk);
    // Every index has a slot and an accessor of its own, so the workers share nothing; the
    // wait hands the first failure of any of them to the caller.
    tbb::task_group group;
    for (std::int32_t from = chunk; from < chunkEnd; from += subRange) {
      const std::int32_t to = std::min(chunkEnd, from + subRange);
      group.run([this, &scanNumbers, from, to] {
        for (std::int32_t i = from; i < to; ++i) {
          auto accessor = NewAccessor(true);
          segmentedScanCache_[static_cast<std::size_t>(i)] =
              accessor->GetSegmentedScanFromScanNumber(scanNumbers[static_cast<std::size_t>(i)]);
        }
      });
    }
    // Waiting inside the loop keeps the captured references valid and finishes one step before the
    // next starts.
    group.wait();
  }
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
