/*
 * Turns chromatogram requests into a sorted list of scan index ranges. For each delivery, the time
 * window becomes a first and last index, that span is cut into batches, and the resulting
 * fragments share one aggregator that passes the joined signal back to the delivery.
 * AvailableScans must be set beforehand, since both the time search and the cutting read it
 * without a null check.
 */
#include "processing/chromatograms/ChromatogramFragmentCreator.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/ScanTimeWindow.h"

namespace VelmorPexton::Corvane::Data::Business {

std::int32_t ChromatogramBoundsFinder::FindIndexForTime(double time) const {
  const auto& scans = *AvailableScans;
  return ScanTimeWindow::FirstAtOrAfter(
      static_cast<std::int32_t>(scans.size()),
      [&scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)]->RetentionTime(); }, time);
}

std::pair<std::int32_t, std::int32_t> ChromatogramBoundsFinder::FindIndexRangeForChromatogram(
    const Interfaces::IRangeAccess* range) const {
  const auto& scans = *AvailableScans;
  const auto count = static_cast<std::int32_t>(scans.size());
  // With an empty scan list this gives (0, -1), which the caller treats as a window without scans.
  if (range == nullptr) return {0, count - 1};
  return ScanTimeWindow::IndexRange(
      count, [&scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)]->RetentionTime(); }, range->Low(),
      range->High(), StrictTimeRange);
}

std::vector<ChromatogramFragmentRequest> ChromatogramFragmentCreator::CreateOrderedChromatograms(
    const std::vector<std::shared_ptr<Interfaces::IChromatogramDelivery>>& chromatogramDeliveries) const {
  // A batch of 0 would never shrink the remaining count, so the cutting loop below would not end.
  if (ScansInChromatogramBatch < 1) {
    throw ArgumentOutOfRangeException("ScansInChromatogramBatch", "The batch size must be at least 1.");
  }
  std::vector<ChromatogramFragmentRequest> fragments;
  const auto count = static_cast<std::int32_t>(AvailableScans->size());
  const std::int64_t batch = ScansInChromatogramBatch;
  const std::int64_t longest = 3 * batch / 2;
  for (const auto& delivery : chromatogramDeliveries) {
    if (!delivery) throw ArgumentNullException("chromatogramDeliveries");
    const auto request = delivery->Request();
    if (!request) throw ArgumentNullException("chromatogramDeliveries");
    auto generator = ChromatogramGeneratorFactory::CreateChromatogramGenerator(request, AccuratePrecursors,
                                                                               FilterMassPrecision, AllEvents);
    auto aggregator = std::make_shared<ChromatogramAggregator>(
        std::move(generator), AvailableScans,
        [delivery](std::shared_ptr<ChromatogramSignal> signal) { delivery->Process(std::move(signal)); });
    const auto timeRange = request->RetentionTimeRange();
    auto [first, last] = FindIndexRangeForChromatogram(timeRange.get());
    std::int32_t batches = 0;
    // A window without scans still yields one empty fragment, so its aggregator has a batch to
    // wait for. Start index 0 sorts it to the front.
    if (first >= count || last < first) {
      fragments.push_back({true, aggregator, 0, 0, 0, true});
      batches = 1;
    } else {
      std::int64_t start = first;
      std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
      // Cutting stops at one and a half batches, which avoids a tiny last fragment. With a batch
      // of 800, 2000 scans give 0-799 and 800-1999, while 1201 scans give 800 and 401.
      while (n > longest) {
        fragments.push_back({false, aggregator, batches++, static_cast<std::int32_t>(start),
                             static_cast<std::int32_t>(start + batch - 1), false});
        start += batch;
        n -= batch;
      }
      fragments.push_back({false, aggregator, batches++, static_cast<std::int32_t>(start), last, true});
    }
    // The count is known only after cutting; the fragments already pushed hold this same
    // aggregator and so see it.
    aggregator->SetBatches(batches);
    aggregator->Initialize();
  }
  std::stable_sort(fragments.begin(), fragments.end(), [](const auto& a, const auto& b) {
    return a.StartIndex != b.StartIndex ? a.StartIndex < b.StartIndex : a.EndIndex < b.EndIndex;
  });
  return fragments;
}

}  // namespace VelmorPexton::Corvane::Data::Business
