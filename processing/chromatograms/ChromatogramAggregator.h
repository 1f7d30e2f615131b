#pragma once
// Joins the partial results of one chromatogram's fragments and hands the signal to its
// receiver, on the thread that brings the last fragment.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "processing/chromatograms/ChromatogramGeneratorFactory.h"

namespace VelmorPexton::Corvane::Data::Business {

class ChromatogramAggregator {
 public:
  using DeliveryAction = std::function<void(std::shared_ptr<ChromatogramSignal>)>;

  ChromatogramAggregator(std::shared_ptr<IChromatogramGenerator> generator,
                         std::shared_ptr<const ScanList> availableScans, DeliveryAction delivery)
      : delivery_(std::move(delivery)), availableScans_(std::move(availableScans)), generator_(std::move(generator)) {}

  std::int32_t Batches() const { return batches_; }
  void SetBatches(std::int32_t value) { batches_ = value; }
  const std::shared_ptr<IChromatogramGenerator>& Generator() const { return generator_; }

  // A table of Batches empty slots.
  void Initialize();
  // Stores the fragment's result (may be none); the call that completes the table joins the
  // fragments and delivers.
  void SignalReady(std::int32_t batch, std::shared_ptr<ISignalConvert> signal);
  // The fragments joined in batch order, with no base-peak data.
  std::shared_ptr<ChromatogramSignal> Collate() const;

 private:
  DeliveryAction delivery_;
  std::shared_ptr<const ScanList> availableScans_;
  std::vector<std::shared_ptr<ISignalConvert>> results_;
  std::atomic<std::int32_t> delivered_{0};
  std::int32_t batches_ = 0;
  std::shared_ptr<IChromatogramGenerator> generator_;
};

// One fragment of consecutive scan indexes of one chromatogram.
struct ChromatogramFragmentRequest {
  bool Empty = false;
  std::shared_ptr<ChromatogramAggregator> Aggregator;
  std::int32_t Batch = 0;
  std::int32_t StartIndex = 0;
  std::int32_t EndIndex = 0;  // inclusive
  bool IsFinal = false;

  void ProcessScans(const ScanSet* scans) const;
};

}  // namespace VelmorPexton::Corvane::Data::Business
