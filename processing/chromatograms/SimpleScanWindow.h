#pragma once
// The sliding buffer of scans behind the batch generator: requests come in ascending order of
// their first scan index, and the window keeps the scans still needed, reading a stretch beyond
// each request so that the next requests are mostly served from memory. Each scan of a pass is
// read once. With a plan, each load also reads the next planned stretch.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/chromatograms/IChromatogramBatchGenerator.h"
#include "processing/chromatograms/ChromatogramGeneratorFactory.h"

namespace VelmorPexton::Corvane::Data::Business {

class SimpleScanWindow {
 public:
  using Reader = Interfaces::IChromatogramBatchGenerator::ScanReaderFunction;
  using ParallelReader = Interfaces::IChromatogramBatchGenerator::ParallelScanReaderFunction;

  SimpleScanWindow(Reader spectrumReader, ParallelReader parallelScanReader,
                   std::shared_ptr<const ScanList> availableScans);
  SimpleScanWindow(const SimpleScanWindow&) = delete;
  SimpleScanWindow& operator=(const SimpleScanWindow&) = delete;
  ~SimpleScanWindow();

  std::int32_t Lookahead() const { return lookahead_; }
  void SetLookahead(std::int32_t value) { lookahead_ = value; }

  // The scans of indexes startIndex ... endIndex (inclusive), in index order; empty for a
  // request that starts before the window. An index range outside the scans is an
  // out-of-range error.
  std::shared_ptr<const ScanSet> ReturnScansWithin(std::int32_t startIndex, std::int32_t endIndex);
  // Records the loads a later ReturnScansWithin(startIndex, endIndex) will make.
  void PlanScansWithin(std::int32_t startIndex, std::int32_t endIndex);
  std::int32_t PlannedScans() const { return plannedHigh_ - plannedLow_ + 1; }
  // The loads recorded so far, in load order.
  const std::vector<std::pair<std::int32_t, std::int32_t>>& WorkPlan() const { return workPlan_; }
  void Dispose();

 private:
  std::vector<SimpleScanWithHeader> FetchScans(std::int32_t start, std::int32_t end) const;
  void AppendScans(std::int32_t start, std::int32_t end, const std::vector<SimpleScanWithHeader>& scans);
  void LoadAllScansInRange(std::int32_t start, std::int32_t end);
  std::shared_ptr<const ScanSet> Snapshot(std::size_t count);
  std::int32_t ScanNumberAt(std::int32_t index) const;

  Reader reader_;
  std::shared_ptr<const ScanList> availableScans_;
  ParallelReader parallelReader_;
  std::deque<std::shared_ptr<ScanAndIndex>> currentScans_;
  std::shared_ptr<const ScanSet> lastScanSet_;
  std::int32_t lookahead_ = 100;
  std::int32_t plannedLow_ = 0;
  std::int32_t plannedHigh_ = -1;
  std::size_t workPlanIndex_ = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> workPlan_;
  // The scans of the next plan entry, read when the entry before it was loaded.
  bool backgroundPending_ = false;
  std::vector<SimpleScanWithHeader> backgroundScans_;
  std::exception_ptr backgroundError_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
