#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "data/spectra/IScanReader.h"

namespace VelmorPexton::Corvane::Data::Business {

// Keeps deep copies of the last `capacity` scans read (oldest evicted first) and answers
// repeated requests from them; callers always receive a scan the cache does not share.
// Not for use from several threads at once.
class CachedScanProvider : public Interfaces::IScanReader {
 public:
  explicit CachedScanProvider(std::int32_t capacity) : cacheLimit_(capacity) {}

  std::shared_ptr<Scan> GetScanFromScanNumber(const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawDataReader,
                                              std::int32_t scanNumber) override;
  std::shared_ptr<Scan> GetScanAtTime(const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawFile,
                                      double time) override;

 private:
  std::deque<std::shared_ptr<Scan>> scanCache_;
  std::int32_t cacheLimit_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
