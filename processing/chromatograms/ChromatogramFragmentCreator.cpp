#include "processing/chromatograms/ChromatogramFragmentCreator.h"

#include <algorithm>
#include <cmath>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"

namespace VelmorPexton::Corvane::Data::Business {

std::int32_t ChromatogramBoundsFinder::FindIndexForTime(double time) const {
  // Lower bound: a time shared by several scans gives the first of them, so the range of a
  // window does not depend on how the search happened to land.
  const auto& scans = *AvailableScans;
  const auto it = std::lower_bound(scans.begin(), scans.end(), time,
                                   [](const auto& header, double t) { return header->RetentionTime() < t; });
  return static_cast<std::int32_t>(it - scans.begin());
}

std::pair<std::int32_t, std::int32_t> ChromatogramBoundsFinder::FindIndexRangeForChromatogram(
    const Interfaces::IRangeAccess* range) const {
  const auto count = static_cast<std::int32_t>(AvailableScans->size());
  if (range == nullptr) return {0, count - 1};
  const double low = range->Low();
  const double high = range->High();
  if (std::isnan(low) || std::isnan(high)) return {0, -1};
  std::int32_t first = FindIndexForTime(low);
  std::int32_t last = FindIndexForTime(high);
  const auto& scans = *AvailableScans;
  // Every scan at exactly the window's end belongs to it.
  while (last + 1 < count && scans[static_cast<std::size_t>(last)]->RetentionTime() == high &&
         scans[static_cast<std::size_t>(last) + 1]->RetentionTime() == high) {
    ++last;
  }
  if (StrictTimeRange) {
    if (last < count && high < scans[static_cast<std::size_t>(last)]->RetentionTime()) --last;
  } else if (first > 0 && first < count && low < scans[static_cast<std::size_t>(first)]->RetentionTime()) {
    --first;
  }
  if (last >= count) last = count - 1;
  return {first, last};
}

std::vector<ChromatogramFragmentRequest> ChromatogramFragmentCreator::CreateOrderedChromatograms(
    const std::vector<std::shared_ptr<Interfaces::IChromatogramDelivery>>& chromatogramDeliveries) const {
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
    if (first >= count || last < first) {
      fragments.push_back({true, aggregator, 0, 0, 0, true});
      batches = 1;
    } else {
      std::int64_t start = first;
      std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
      while (n > longest) {
        fragments.push_back({false, aggregator, batches++, static_cast<std::int32_t>(start),
                             static_cast<std::int32_t>(start + batch - 1), false});
        start += batch;
        n -= batch;
      }
      fragments.push_back({false, aggregator, batches++, static_cast<std::int32_t>(start), last, true});
    }
    aggregator->SetBatches(batches);
    aggregator->Initialize();
  }
  std::stable_sort(fragments.begin(), fragments.end(), [](const auto& a, const auto& b) {
    return a.StartIndex != b.StartIndex ? a.StartIndex < b.StartIndex : a.EndIndex < b.EndIndex;
  });
  return fragments;
}

}  // namespace VelmorPexton::Corvane::Data::Business
