/*
 * Turns scan fragments into partial signals and, once the last has reported, joins them into one
 * chromatogram. ProcessScans passes each partial to SignalReady, which fills the slot of its batch
 * and counts the call. SetBatches and then Initialize must precede the first signal, since they
 * size the table and reset the count.
 */
#include "processing/chromatograms/ChromatogramAggregator.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace VelmorPexton::Corvane::Data::Business {

void ChromatogramAggregator::Initialize() {
  results_.assign(static_cast<std::size_t>(std::max(batches_, 0)), nullptr);
  delivered_.store(0);
}

void ChromatogramAggregator::SignalReady(std::int32_t batch, std::shared_ptr<ISignalConvert> signal) {
  // Each batch owns one slot, so concurrent calls need no lock; at() throws on a batch outside the
  // table before anything is counted.
  results_.at(static_cast<std::size_t>(batch)) = std::move(signal);
  // acq_rel: the slot writes of every fragment happen before the joining thread reads them.
  if (delivered_.fetch_add(1, std::memory_order_acq_rel) + 1 == batches_) delivery_(Collate());
}

std::shared_ptr<ChromatogramSignal> ChromatogramAggregator::Collate() const {
  // Running start positions: lengths 3, none, 2 give 0, 3, 3, 5, so slot 2 writes from 3 and the
  // total is 5.
  std::vector<std::size_t> offsets(results_.size() + 1, 0);
  for (std::size_t i = 0; i < results_.size(); ++i) {
    offsets[i + 1] = offsets[i] + (results_[i] ? static_cast<std::size_t>(std::max(results_[i]->Length(), 0)) : 0);
  }
  const std::size_t total = offsets.back();
  auto times = MakeZeroedArray<double>(total);
  auto intensities = MakeZeroedArray<double>(total);
  auto scans = MakeZeroedArray<std::int32_t>(total);
  // Isolated, so that waiting for the loop never runs another consumer on this thread.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, results_.size()),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t slot = r.begin(); slot != r.end(); ++slot) {
                          if (!results_[slot]) continue;
                          const std::size_t at = offsets[slot];
                          // Slots write to disjoint ranges, so the loop can run in parallel.
                          results_[slot]->CopyInto(*availableScans_, times->data() + at, intensities->data() + at,
                                                   scans->data() + at);
                        }
                      });
  });
  return ChromatogramSignal::FromTimeIntensityScan(times, intensities, scans);
}

void ChromatogramFragmentRequest::ProcessScans(const ScanSet* scans) const {
  std::shared_ptr<ISignalConvert> result;
  if (!Empty && scans != nullptr) result = Aggregator->Generator()->CreatePartialChromatogram(*scans);
  // Empty fragments signal too, with null; otherwise the count would never reach batches_ and
  // nothing would be delivered.
  Aggregator->SignalReady(Batch, std::move(result));
}

}  // namespace VelmorPexton::Corvane::Data::Business
