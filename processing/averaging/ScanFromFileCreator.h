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

  std::int32_t CacheLimit() const { return _cacheLimit; }
  void SetCacheLimit(std::int32_t value) { _cacheLimit = value; }

 private:
  std::int32_t ScanNumberAt(std::int32_t index) const;

  std::shared_ptr<Data::Interfaces::IDetectorReaderBase> _rawDataReader;
  std::vector<std::int32_t> _scanNumbers;
  std::vector<std::shared_ptr<Data::Business::SegmentedScan>> _segmentedScanCache;
  std::int32_t _cacheLimit = DefaultCacheLimit;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
