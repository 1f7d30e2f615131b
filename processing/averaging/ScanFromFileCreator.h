#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/IScanCreator.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderBase;
}

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Reads the scans of an average from the reader on the calling thread. When the whole list
// fits in the cache limit every segmented scan is read once and kept; otherwise each request
// reads again.
class ScanFromFileCreator : public Data::Interfaces::IScanCreator {
 public:
  static constexpr std::int32_t DefaultCacheLimit = 20;

  explicit ScanFromFileCreator(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader);

  std::shared_ptr<Data::Business::SegmentedScan> CreateSegmentedScan(std::int32_t index) override;
  std::shared_ptr<Data::Business::CentroidStream> CreateCentroidStream(std::int32_t index) override;
  void Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) override;

  std::int32_t CacheLimit() const { return cacheLimit_; }
  void SetCacheLimit(std::int32_t value) { cacheLimit_ = value; }

 private:
  std::int32_t ScanNumberAt(std::int32_t index) const;

  std::shared_ptr<Data::Interfaces::IDetectorReaderBase> rawDataReader_;
  std::vector<std::int32_t> scanNumbers_;
  std::vector<std::shared_ptr<Data::Business::SegmentedScan>> segmentedScanCache_;
  std::int32_t cacheLimit_ = DefaultCacheLimit;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
