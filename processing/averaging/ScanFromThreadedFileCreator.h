#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadManager.h"
#include "data/reader/InstrumentSelection.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/IScanCreator.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The scans of one average read ahead in parallel, each through a thread accessor of its own
// from a caller-supplied thread manager. It keeps a window of at most CacheLimit scans; a
// request outside the window drops it and reads the window that starts at the request.
// Without a cache (a limit below 1) every request reads through an accessor of its own.
class ScanFromThreadedFileCreator : public Data::Interfaces::IScanCreator {
 public:
  static constexpr std::int32_t DefaultCacheLimit = 20;
  // Scans read ahead in one parallel step, one step after the other.
  static constexpr std::int32_t PrefetchChunk = 300;

  ScanFromThreadedFileCreator(std::shared_ptr<Data::Interfaces::IRawFileThreadManager> rawFile,
                              const Data::Business::InstrumentSelection& requiredInstrument,
                              bool includeReferencePeaks);

  std::shared_ptr<Data::Business::SegmentedScan> CreateSegmentedScan(std::int32_t index) override;
  // Read anew on every call, reference and exception peaks left out.
  std::shared_ptr<Data::Business::CentroidStream> CreateCentroidStream(std::int32_t index) override;
  // Stores the list and the limit and reads ahead the first min(limit, count) scans.
  void Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) override;

  std::int32_t CacheLimit() const { return cacheLimit_; }
  void SetCacheLimit(std::int32_t value) { cacheLimit_ = value; }

 private:
  void CheckIndex(std::int32_t index) const;
  // A new accessor of the manager on the required device; fails once the manager is disposed.
  std::shared_ptr<Data::Interfaces::IRawDataExtended> NewAccessor(bool setReferenceFlag) const;
  void CacheScans(const std::vector<std::int32_t>& scanNumbers, std::int32_t startCacheIndex,
                  std::int32_t endCacheIndexExclusive);

  bool includeReferencePeaks_ = false;
  std::shared_ptr<Data::Interfaces::IRawFileThreadManager> rawData_;
  Data::Business::InstrumentSelection required_;
  std::vector<std::int32_t> scanNumbers_;
  std::vector<std::shared_ptr<Data::Business::SegmentedScan>> segmentedScanCache_;
  std::int32_t cacheLimit_ = DefaultCacheLimit;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
