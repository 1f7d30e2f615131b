/*
 * Chooses how the scans of a chromatogram are selected and computes the points of one fragment at
 * a time. The factory method picks a generator from the request's selector; the generator asks the
 * request for a value per selected scan and stores it beside an index offset. Times and scan
 * numbers are looked up later from the scan list, which must therefore be the list those indexes
 * refer to. The generators write no members while computing a fragment.
 */
#include "processing/chromatograms/ChromatogramGeneratorFactory.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "data/events/ScanEventHelper.h"

namespace VelmorPexton::Corvane::Data::Business {

using Factory = ChromatogramGeneratorFactory;

std::shared_ptr<ChromatogramSignal> Factory::CompressedChromatogram::ToSignal(const ScanList& scans) const {
  const std::size_t n = intensities_.size();
  auto times = MakeZeroedArray<double>(n);
  auto numbers = MakeZeroedArray<std::int32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Offsets count from the first stored scan, not from the start of the fragment: first index
    // 100 with offsets 0 and 3 reads headers 100 and 103. An index beyond the list throws through
    // at().
    const auto index = static_cast<std::size_t>(firstIndex_) + static_cast<std::size_t>(offsets_[i]);
    const auto& header = scans.at(index);
    (*times)[i] = header->RetentionTime();
    (*numbers)[i] = header->ScanNumber();
  }
  return ChromatogramSignal::FromTimeIntensityScan(times, MakeSharedArray(intensities_), numbers);
}

// Fallback for converters without a direct copy. Each copy is capped at Length(), the room the
// caller provides, so a longer signal is cut off and a shorter one leaves the remaining elements
// untouched. A negative length counts as 0 instead of wrapping to a huge size.
void ISignalConvert::CopyInto(const ScanList& scans, double* times, double* intensities,
                              std::int32_t* scanNumbers) const {
  const auto signal = ToSignal(scans);
  if (!signal) return;
  const auto n = static_cast<std::size_t>(std::max(Length(), 0));
  const auto t = signal->Times();
  const auto v = signal->Intensities();
  const auto s = signal->Scans();
  std::copy_n(t.begin(), std::min(n, t.size()), times);
  std::copy_n(v.begin(), std::min(n, v.size()), intensities);
  std::copy_n(s.begin(), std::min(n, s.size()), scanNumbers);
}

void Factory::CompressedChromatogram::CopyInto(const ScanList& scans, double* times, double* intensities,
                                               std::int32_t* scanNumbers) const {
  for (std::size_t i = 0; i < intensities_.size(); ++i) {
    const auto& header = scans.at(static_cast<std::size_t>(firstIndex_) + static_cast<std::size_t>(offsets_[i]));
    times[i] = header->RetentionTime();
    scanNumbers[i] = header->ScanNumber();
    intensities[i] = intensities_[i];
  }
}

std::shared_ptr<ISignalConvert> Factory::UnfilteredChromatogramGenerator::CreatePartialChromatogram(
    const ScanSet& scans) {
  // Guards front() below, which is undefined on an empty vector; null tells the caller there are
  // no points.
  if (scans.empty()) return nullptr;
  const std::int32_t first = scans.front()->Index();
  std::vector<std::int32_t> offsets(scans.size());
  std::vector<double> intensities(scans.size());
  for (std::size_t i = 0; i < scans.size(); ++i) {
    offsets[i] = scans[i]->Index() - first;
    intensities[i] = request_->ValueForScan(*scans[i]);
  }
  return std::make_shared<CompressedChromatogram>(first, std::move(offsets), std::move(intensities));
}

namespace {

// Shared loop of both filtering generators; they differ just in the test passed in. The request's
// value function runs after the test, so rejected scans cost no value calculation.
template <class Passes>
std::shared_ptr<ISignalConvert> Selected(const ScanSet& scans, const Interfaces::IChromatogramRequest& request,
                                         Passes passes) {
  std::int32_t first = -1;
  std::vector<std::int32_t> offsets;
  std::vector<double> intensities;
  // Room for every scan: a fragment is small, and growing costs more than the unused room.
  offsets.reserve(scans.size());
  intensities.reserve(scans.size());
  for (const auto& scan : scans) {
    // A scan without an event cannot be tested and is left out, whereas the unfiltered generator
    // would keep it.
    const auto& helper = scan->ScanEvent();
    if (!helper || !helper->ScanEvent() || !passes(*helper)) continue;
    // The first accepted scan becomes the base, with -1 meaning none yet, so indexes must not be
    // negative. If scans 10 to 13 arrive and 11 and 13 pass, the base is 11 and the offsets are 0
    // and 2.
    if (first < 0) first = scan->Index();
    offsets.push_back(scan->Index() - first);
    intensities.push_back(request.ValueForScan(*scan));
  }
  if (first < 0) return nullptr;
  return std::make_shared<Factory::CompressedChromatogram>(first, std::move(offsets), std::move(intensities));
}

}  // namespace

std::shared_ptr<ISignalConvert> Factory::ChromatogramGeneratorWithNameFilter::CreatePartialChromatogram(
    const ScanSet& scans) {
  return Selected(scans, *request_, [this](const ScanEventHelper& e) { return e.TestScanAgainstNames(names_); });
}

std::shared_ptr<ISignalConvert> Factory::ChromatogramGeneratorWithFilter::CreatePartialChromatogram(
    const ScanSet& scans) {
  return Selected(scans, *request_, [this](const ScanEventHelper& e) { return e.TestScanAgainstFilter(*filter_); });
}

// A filter takes precedence over names, and an empty name list falls through to the unfiltered
// generator instead of rejecting every scan.
std::shared_ptr<IChromatogramGenerator> Factory::CreateChromatogramGenerator(
    const std::shared_ptr<Interfaces::IChromatogramRequest>& request, bool accuratePrecursors,
    std::int32_t filterMassPrecision, const std::shared_ptr<Interfaces::IScanEvents>& allEvents) {
  if (!request) throw ArgumentNullException("request");
  const auto selector = request->ScanSelector();
  if (selector && selector->UseFilter()) {
    const auto filter = selector->ScanFilter();
    if (!filter) throw ArgumentException("The scan selector uses a filter but holds none.", "request");
    // A negative setting means unset: -1 takes the filter's own precision, while 0 is a real value
    // and overrides it.
    const int precision = filterMassPrecision >= 0 ? filterMassPrecision : filter->MassPrecision();
    auto helper = std::make_shared<ScanFilterHelper>(filter, accuratePrecursors, precision);
    // Done once here, because the one helper then serves all fragments of this chromatogram.
    if (allEvents) helper->InitializeAvailableEvents(*allEvents);
    return std::make_shared<ChromatogramGeneratorWithFilter>(request, std::move(helper));
  }
  if (selector) {
    auto names = selector->Names();
    if (!names.empty()) return std::make_shared<ChromatogramGeneratorWithNameFilter>(std::move(names), request);
  }
  return std::make_shared<UnfilteredChromatogramGenerator>(request);
}

}  // namespace VelmorPexton::Corvane::Data::Business
