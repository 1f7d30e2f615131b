#pragma once
// Builds any number of chromatograms in one forward pass over the scans. The calling thread
// reads the scans of each fragment once through a sliding window and queues work lists;
// consumer tasks on oneTBB compute the partial chromatograms, and the consumer that brings a
// chromatogram's last fragment joins it and delivers it.
//
// A failure does not take the other chromatograms with it. A scan reader failing on the
// calling thread stops the queueing: the lists already queued are still worked off, so every
// chromatogram whose fragments were all queued is delivered, and then the failure is rethrown.
// A value function, filter test or delivery failing on a consumer ends that consumer's task
// with the error; the others (and the calling thread) work off every other list. Only the
// chromatograms of the failed list go undelivered. No side ever waits for the other without
// a bound, and the call returns only after every consumer it started has ended: nothing of a
// generation outlives GenerateChromatograms. The results do not depend on the number of
// threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/chromatograms/IChromatogramBatchGenerator.h"
#include "processing/chromatograms/ChromatogramAggregator.h"

namespace VelmorPexton::Corvane::Data::Business {

class ChromatogramBatchGenerator : public Interfaces::IChromatogramBatchGenerator {
 public:
  static constexpr std::int32_t MinConsumerThreads = 2;

  // A fragment with its scans (none for an empty fragment).
  struct WorkItem {
    ChromatogramFragmentRequest Fragment;
    std::shared_ptr<const ScanSet> Scans;
    void Process() const { Fragment.ProcessScans(Scans.get()); }
  };
  using WorkList = std::vector<WorkItem>;

  ChromatogramBatchGenerator();

  // An empty sequence starts nothing. Missing scans or scan reader fail with "Properties must
  // not be null"; an error reading scans is rethrown once the queued lists are delivered and
  // every consumer has ended; an error working off a list is rethrown by the get() of the task
  // that met it, while the other lists are still delivered.
  std::vector<Task> GenerateChromatograms(
      const std::vector<std::shared_ptr<Interfaces::IChromatogramDelivery>>& chromatogramDeliveries) override;

  bool StrictTimeRange() const override { return strictTimeRange_; }
  void SetStrictTimeRange(bool value) override { strictTimeRange_ = value; }
  std::int32_t ConsumerThreads() const override { return consumerThreads_; }
  // Values below MinConsumerThreads are stored as MinConsumerThreads.
  void SetConsumerThreads(std::int32_t value) override;
  std::int32_t MaxWorkBacklog() const override { return maxWorkBacklog_; }
  // At least 1.
  void SetMaxWorkBacklog(std::int32_t value) override;
  const ScanReaderFunction& ScanReader() const override { return scanReader_; }
  void SetScanReader(ScanReaderFunction value) override { scanReader_ = std::move(value); }
  const ParallelScanReaderFunction& ParallelScanReader() const override { return parallelScanReader_; }
  void SetParallelScanReader(ParallelScanReaderFunction value) override { parallelScanReader_ = std::move(value); }
  const std::shared_ptr<const std::vector<HeaderPtr>>& AvailableScans() const override { return availableScans_; }
  void SetAvailableScans(std::shared_ptr<const std::vector<HeaderPtr>> value) override {
    availableScans_ = std::move(value);
  }
  bool AccuratePrecursors() const override { return accuratePrecursors_; }
  void SetAccuratePrecursors(bool value) override { accuratePrecursors_ = value; }
  std::int32_t FilterMassPrecision() const override { return filterMassPrecision_; }
  void SetFilterMassPrecision(std::int32_t value) override { filterMassPrecision_ = value; }
  const std::shared_ptr<Interfaces::IScanEvents>& AllEvents() const override { return allEvents_; }
  void SetAllEvents(std::shared_ptr<Interfaces::IScanEvents> value) override { allEvents_ = std::move(value); }
  std::int32_t ScansInChromatogramBatch() const override { return scansInChromatogramBatch_; }
  // At least 1.
  void SetScansInChromatogramBatch(std::int32_t value) override;
  bool ReadAhead() const override { return readAhead_; }
  void SetReadAhead(bool value) override { readAhead_ = value; }

  // The work lists of the ordered fragments, as they are queued: fragments whose start lies
  // within half a batch of a list's first start share that list; the last list is cut into
  // pieces that each close `per` = finals / consumers chromatograms. Exposed for tests.
  static std::vector<std::vector<std::size_t>> GroupFragments(const std::vector<ChromatogramFragmentRequest>& fragments,
                                                              std::int32_t scansInBatch, std::int32_t consumers);

 private:
  ScanReaderFunction scanReader_;
  ParallelScanReaderFunction parallelScanReader_;
  std::shared_ptr<const std::vector<HeaderPtr>> availableScans_;
  std::int32_t scansInChromatogramBatch_ = 800;
  bool strictTimeRange_ = false;
  bool readAhead_ = false;
  std::int32_t consumerThreads_ = MinConsumerThreads;
  std::int32_t maxWorkBacklog_ = 20;
  bool accuratePrecursors_ = false;
  std::int32_t filterMassPrecision_ = -1;
  std::shared_ptr<Interfaces::IScanEvents> allEvents_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
