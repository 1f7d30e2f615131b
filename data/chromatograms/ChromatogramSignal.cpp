/*
 * Converts between chromatogram signals, their raw arrays and multi-trace results. The checked
 * factories refuse arrays that are missing or of unequal length, while the constructors behind
 * them take whatever they get. FromChromatogramData splits a result into one signal per trace, and
 * WrappedChromatogramData joins signals back into one result. Both directions pass array pointers
 * on without copying points, so an in-place change such as Delay shows in every holder of the
 * array; Clone and the copy from a signal access break that link.
 */
#include "data/chromatograms/ChromatogramSignal.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/Exceptions.h"
#include "data/chromatograms/IChromatogramBasePeaks.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

// The parentheses pick the iterator-range constructor. An empty span gives an empty array rather
// than a null one, which is how a copied signal ends up with an empty scan array when its source
// has none.
template <class T>
SharedArray<T> CopyOf(std::span<const T> values) {
  return std::make_shared<std::vector<T>>(values.begin(), values.end());
}

// Entry i of a per-trace array, or null when the array is shorter than the trace count it
// came with.
template <class T>
SharedArray<T> EntryAt(const std::vector<SharedArray<T>>& arrays, std::size_t i) {
  // Hands out the same array, not a copy of its points.
  return i < arrays.size() ? arrays[i] : nullptr;
}

// Two empty arrays match, but a null array matches nothing, not even another null.
template <class A, class B>
bool SameLength(const SharedArray<A>& a, const SharedArray<B>& b) {
  return a && b && a->size() == b->size();
}

}  // namespace

// The arrays are empty rather than null, so Valid() and HasBasePeakData() are both true for a new
// signal with no points.
ChromatogramSignal::ChromatogramSignal()
    : times_(MakeSharedArray<double>()),
      basePeakMasses_(MakeSharedArray<double>()),
      intensities_(MakeSharedArray<double>()),
      scans_(MakeSharedArray<std::int32_t>()) {}

// When the source is a ChromatogramSignal, base-peak masses whose count differs from the times are
// dropped here, because HasBasePeakData() compares the two lengths.
ChromatogramSignal::ChromatogramSignal(const Interfaces::IChromatogramSignalAccess& signal)
    : times_(CopyOf(signal.Times())),
      basePeakMasses_(signal.HasBasePeakData() ? CopyOf(signal.BasePeakMasses()) : MakeSharedArray<double>()),
      intensities_(CopyOf(signal.Intensities())),
      scans_(CopyOf(signal.Scans())) {}

ChromatogramSignal::ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities)
    : times_(std::move(times)),
      basePeakMasses_(MakeSharedArray<double>()),
      intensities_(std::move(intensities)),
      scans_(MakeSharedArray<std::int32_t>()) {}

// Unlike the two-array constructor, this one leaves basePeakMasses_ null, so HasBasePeakData() is
// false even for a trace without points.
ChromatogramSignal::ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities,
                                       SharedArray<std::int32_t> scans)
    : times_(std::move(times)), intensities_(std::move(intensities)), scans_(std::move(scans)) {}

ChromatogramSignal::ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities,
                                       SharedArray<std::int32_t> scans, SharedArray<double> basePeakMasses)
    : times_(std::move(times)),
      basePeakMasses_(std::move(basePeakMasses)),
      intensities_(std::move(intensities)),
      scans_(std::move(scans)) {}

std::shared_ptr<ChromatogramSignal> ChromatogramSignal::FromTimeAndIntensity(SharedArray<double> times,
                                                                             SharedArray<double> intensities) {
  if (!SameLength(times, intensities)) return nullptr;
  return std::make_shared<ChromatogramSignal>(std::move(times), std::move(intensities));
}

std::shared_ptr<ChromatogramSignal> ChromatogramSignal::FromTimeIntensityScan(SharedArray<double> times,
                                                                              SharedArray<double> intensities,
                                                                              SharedArray<std::int32_t> scans) {
  // Comparing each array with the times is enough to make all of them equal in length.
  if (!SameLength(times, intensities) || !SameLength(times, scans)) return nullptr;
  return std::make_shared<ChromatogramSignal>(std::move(times), std::move(intensities), std::move(scans));
}

std::shared_ptr<ChromatogramSignal> ChromatogramSignal::FromTimeIntensityScanBasePeak(
    SharedArray<double> times, SharedArray<double> intensities, SharedArray<std::int32_t> scans,
    SharedArray<double> basePeaks) {
  if (!SameLength(times, intensities) || !SameLength(times, scans) || !SameLength(times, basePeaks)) return nullptr;
  return std::make_shared<ChromatogramSignal>(std::move(times), std::move(intensities), std::move(scans),
                                              std::move(basePeaks));
}

std::vector<std::shared_ptr<ChromatogramSignal>> ChromatogramSignal::FromChromatogramData(
    const std::shared_ptr<Interfaces::IChromatogramData>& chromatogramData) {
  if (!chromatogramData) throw ArgumentNullException("chromatogramData");
  const std::int32_t traces = chromatogramData->Length();
  std::vector<std::shared_ptr<ChromatogramSignal>> signals;
  // This must come before the cast to size_t below, where a negative count would turn into a huge
  // one.
  if (traces <= 0) return signals;
  const auto positions = chromatogramData->PositionsArray();
  const auto intensities = chromatogramData->IntensitiesArray();
  const auto scans = chromatogramData->ScanNumbersArray();
  std::vector<SharedArray<double>> basePeaks;
  // A result that does not offer base peaks leaves the vector empty, so EntryAt gives null for
  // each trace and the loop takes the three-array factory.
  if (const auto* withBasePeaks = dynamic_cast<const Interfaces::IChromatogramBasePeaks*>(chromatogramData.get())) {
    basePeaks = withBasePeaks->BasePeakArray();
  }
  // The count comes from the data, not from its arrays: never index past what they hold, and
  // make no more entries than the longest of them has.
  const std::size_t held = std::max({positions.size(), intensities.size(), scans.size()});
  // With a Length of 5 and arrays holding 3, 3 and 2 entries, held is 3 and three signals are
  // made; the last has no scan array, so its entry is null.
  const std::size_t count = std::min(static_cast<std::size_t>(traces), held);
  signals.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // An empty base-peak array is a trace without base-peak data, as a signal made without
    // them or cloned carries; taking it as data would lose the trace's points.
    if (auto peaks = EntryAt(basePeaks, i); peaks && !peaks->empty()) {
      // Non-empty masses of the wrong length make the entry null; there is no fallback to a signal
      // without them.
      signals.push_back(FromTimeIntensityScanBasePeak(EntryAt(positions, i), EntryAt(intensities, i),
                                                      EntryAt(scans, i), std::move(peaks)));
    } else {
      signals.push_back(FromTimeIntensityScan(EntryAt(positions, i), EntryAt(intensities, i), EntryAt(scans, i)));
    }
  }
  return signals;
}

// The pointers are taken as they are now: replacing an array through a signal's setter later does
// not reach this result, but changing its points in place does. An empty list gives a result of
// Length 0.
ChromatogramSignal::WrappedChromatogramData::WrappedChromatogramData(
    const std::vector<std::shared_ptr<ChromatogramSignal>>& signals) {
  for (const auto& signal : signals) {
    if (!signal) throw ArgumentNullException("signals");
  }
  for (const auto& signal : signals) {
    // May be null or empty for a signal without masses; FromChromatogramData reads both as no
    // base-peak data.
    basePeakArray_.push_back(signal->SignalBasePeakMasses());
    intensitiesArray_.push_back(signal->SignalIntensities());
    positionsArray_.push_back(signal->SignalTimes());
    scanNumbersArray_.push_back(signal->SignalScans());
  }
  length_ = SharedArrayCount(signals.size());
}

std::shared_ptr<Interfaces::IChromatogramData> ChromatogramSignal::ToChromatogramData(
    const std::vector<std::shared_ptr<ChromatogramSignal>>& signals) {
  return std::make_shared<WrappedChromatogramData>(signals);
}

std::shared_ptr<Interfaces::IChromatogramDataPlus> ChromatogramSignal::ToChromatogramDataPlus(
    const std::vector<std::shared_ptr<ChromatogramSignal>>& signals) {
  return std::make_shared<WrappedChromatogramData>(signals);
}

// Takes the first element, not the smallest, so it is the earliest time only while the times
// ascend. The same holds for EndTime and the last element.
double ChromatogramSignal::StartTime() const { return times_ && !times_->empty() ? times_->front() : 0.0; }

double ChromatogramSignal::EndTime() const { return times_ && !times_->empty() ? times_->back() : 0.0; }

bool ChromatogramSignal::HasBasePeakData() const { return SameLength(basePeakMasses_, times_); }

// Only times and intensities count here; missing or mismatched scans do not make a signal invalid.
bool ChromatogramSignal::Valid() const { return SameLength(times_, intensities_); }

// Repeated calls add up: times 1.0 and 2.5 delayed twice by 0.5 become 2.0 and 3.5. The shift also
// reaches wrapped results and other signals that share the array, so clone first if they must keep
// the old times.
void ChromatogramSignal::Delay(double delay) {
  if (!times_) return;
  for (double& time : *times_) time += delay;
}

// Null scans or masses become empty arrays in the clone. Masses are copied whatever their length,
// whereas the copy constructor drops those that do not match the times.
std::shared_ptr<ChromatogramSignal> ChromatogramSignal::Clone() const {
  // The base-peak masses are copied too: a copy that lost them would no longer describe the
  // same chromatogram.
  return std::make_shared<ChromatogramSignal>(CopySharedArray(times_), CopySharedArray(intensities_),
                                              scans_ ? CopySharedArray(scans_) : MakeSharedArray<std::int32_t>(),
                                              basePeakMasses_ ? CopySharedArray(basePeakMasses_)
                                                              : MakeSharedArray<double>());
}

}  // namespace VelmorPexton::Corvane::Data::Business
