/*
 * Builds, validates, copies and queries a spectrum held as parallel point arrays plus per-segment
 * tables. The setters store shared arrays and refresh one of two counts without checking the
 * arrays against each other; Validate makes that comparison later. The four intensity queries
 * differ only in how a range is widened and how values are combined, and they share one search,
 * Query, which relies on ascending positions. Resizing swaps in new arrays, so scans that share
 * the old ones are unaffected.
 */
#include "data/spectra/SegmentedScan.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/SimpleScan.h"

namespace VelmorPexton::Corvane::Data::Business {
// Only the range table exists in a new scan, so MassRanges works at once while SegmentLengths
// throws until sizes are set.
SegmentedScan::SegmentedScan() : ranges_(MakeSharedArray<Range>()) {}

std::shared_ptr<SegmentedScan> SegmentedScan::FromMassesAndIntensities(SharedArray<double> masses,
                                                                       SharedArray<double> intensities) {
  if (!masses) throw ArgumentNullException("masses");
  if (!intensities) throw ArgumentNullException("intensities");
  if (masses->size() != intensities->size()) {
    throw ArgumentException("Intensities must have same length as masses");
  }
  auto scan = std::make_shared<SegmentedScan>();
  // The length and the end masses must be read before the moves below give the arrays away. Masses
  // {100, 200, 300} yield segment sizes {3}, the range [100, 300] and a position count of 3.
  const std::size_t length = masses->size();
  scan->SetFlags(MakeZeroedArray<PeakOptions>(length));
  scan->SetSegmentSizes(MakeSharedArray<std::int32_t>({SharedArrayCount(length)}));
  // Calling front or back on an empty vector is undefined, so the empty scan takes its own branch.
  scan->SetRanges(MakeSharedArray<Range>(
      std::vector<Range>{length == 0 ? Range(0.0, 0.0) : Range(masses->front(), masses->back())}));
  scan->SetPositions(std::move(masses));
  scan->SetIntensities(std::move(intensities));
  return scan;
}

// Flags, intensities and positions write the same count, so the last non-null array set decides
// PositionCount.
void SegmentedScan::SetFlags(SharedArray<PeakOptions> value) {
  if (value) positionCount_ = SharedArrayCount(value->size());
  flags_ = std::move(value);
}

// Shares SegmentCount with SetRanges: two sizes followed by three ranges leave the count at 3,
// which Validate then reports against the sizes.
void SegmentedScan::SetSegmentSizes(SharedArray<std::int32_t> value) {
  if (value) segmentCount_ = SharedArrayCount(value->size());
  segmentSizes_ = std::move(value);
}

void SegmentedScan::SetRanges(SharedArray<Range> value) {
  if (value) segmentCount_ = SharedArrayCount(value->size());
  ranges_ = std::move(value);
}

void SegmentedScan::SetIntensities(SharedArray<double> value) {
  if (value) positionCount_ = SharedArrayCount(value->size());
  intensities_ = std::move(value);
}

void SegmentedScan::SetPositions(SharedArray<double> value) {
  if (value) positionCount_ = SharedArrayCount(value->size());
  positions_ = std::move(value);
}

// The reference points into the shared array, so it must not outlive the last owner; replacing the
// sizes can release that array.
const std::vector<std::int32_t>& SegmentedScan::SegmentLengths() const {
  if (!segmentSizes_) throw ArgumentNullException("list");
  return *segmentSizes_;
}

const std::vector<Range>& SegmentedScan::MassRanges() const {
  if (!ranges_) throw ArgumentNullException("list");
  return *ranges_;
}

// Folds the intensities inside each widened range into one value that starts at 0. Ranges are
// handled independently, so a point covered by two of them is combined twice, which doubles its
// share of a sum but leaves a maximum unchanged.
template <class Widen, class Combine>
double SegmentedScan::Query(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges, Widen widen,
                            Combine combine) const {
  // Null ranges are rejected before the arrays are looked at, so the caller gets the error even
  // when the scan has no points.
  for (const auto& range : ranges) {
    if (!range) throw ArgumentNullException("ranges");
  }
  // Without two arrays of one length there is nothing that can be read safely.
  if (!positions_ || !intensities_ || positions_->size() != intensities_->size()) return 0.0;
  const std::vector<double>& positions = *positions_;
  const std::vector<double>& intensities = *intensities_;
  double result = 0.0;
  for (const auto& range : ranges) {
    const Range window = widen(*range);
    // The binary search finds the first position not below the lower limit and needs ascending
    // positions. With positions {100, 101, 102, 103} and the window [101, 102] it gives index 1,
    // and the loop reads indexes 1 and 2.
    auto index = static_cast<std::size_t>(
        std::lower_bound(positions.begin(), positions.end(), window.Low()) - positions.begin());
    // Both limits are inclusive. A window whose low end exceeds its high end stops at the first
    // test and adds nothing.
    for (; index < positions.size() && positions[index] <= window.High(); ++index) {
      result = combine(result, intensities[index]);
    }
  }
  return result;
}

double SegmentedScan::SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                     double tolerance) const {
  return Query(
      ranges, [tolerance](const Interfaces::IRangeAccess& r) { return Range(r, tolerance); },
      [](double total, double value) { return total + value; });
}

double SegmentedScan::SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                     const MassOptions* toleranceOptions) const {
  return Query(
      ranges, [toleranceOptions](const Interfaces::IRangeAccess& r) { return Range(r, toleranceOptions); },
      [](double total, double value) { return total + value; });
}

// Because the fold starts at 0, the result is 0 when no point falls in the ranges or when the
// intensities there are all negative.
double SegmentedScan::BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                    double tolerance) const {
  return Query(
      ranges, [tolerance](const Interfaces::IRangeAccess& r) { return Range(r, tolerance); },
      [](double best, double value) { return std::max(best, value); });
}

double SegmentedScan::BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                    const MassOptions* toleranceOptions) const {
  return Query(
      ranges, [toleranceOptions](const Interfaces::IRangeAccess& r) { return Range(r, toleranceOptions); },
      [](double best, double value) { return std::max(best, value); });
}

void SegmentedScan::Validate() const {
  auto check = [](const auto& array, std::int32_t count, const char* name, const char* countName) {
    if (!array) throw ArgumentException(fmt::format("{} array is not initialized.", name));
    // The clamp keeps a negative count from turning into a huge unsigned number. The separate sign
    // test is still needed, since a count of -1 clamps to 0 and would otherwise match an empty
    // array.
    if (array->size() != static_cast<std::size_t>(std::max(count, 0)) || count < 0) {
      throw ArgumentException(
          fmt::format("Length of {} array({}) does not match {}.", name, array->size(), countName));
    }
  };
  check(flags_, positionCount_, "Flags", "PositionCount");
  check(intensities_, positionCount_, "Intensities", "PositionCount");
  check(positions_, positionCount_, "Positions", "PositionCount");
  check(segmentSizes_, segmentCount_, "SegmentSizes", "SegmentCount");
}

// Catches everything, including failures while the message is being formatted, because an
// exception leaving a noexcept function would end the program.
bool SegmentedScan::TryValidate() const noexcept {
  try {
    Validate();
    return true;
  } catch (...) {
    return false;
  }
}

std::shared_ptr<SegmentedScan> SegmentedScan::DeepClone() const {
  auto copy = std::make_shared<SegmentedScan>();
  // Fields are assigned directly because the setters would overwrite the counts; the segment count
  // is carried over as it stands.
  copy->flags_ = CopySharedArray(flags_);
  copy->intensities_ = CopySharedArray(intensities_);
  copy->positions_ = CopySharedArray(positions_);
  copy->ranges_ = CopySharedArray(ranges_);
  copy->segmentSizes_ = CopySharedArray(segmentSizes_);
  copy->scanNumber_ = scanNumber_;
  copy->segmentCount_ = segmentCount_;
  // A position count of 5 over three positions becomes 3 in the copy; without positions the stored
  // count is kept.
  copy->positionCount_ = positions_ ? SharedArrayCount(positions_->size()) : positionCount_;
  return copy;
}

std::int32_t SegmentedScan::IndexOfSegmentStart(std::int32_t segment) const {
  if (segment <= 0 || !segmentSizes_) return 0;
  // A segment past the end sums the whole table: sizes {10, 20, 30} give 30 for segment 2 and 60
  // for segment 5.
  const std::size_t count = std::min(static_cast<std::size_t>(segment), segmentSizes_->size());
  // Summing in 64 bits lets a total beyond the 32-bit range saturate at the return instead of
  // overflowing.
  std::int64_t start = 0;
  for (std::size_t s = 0; s < count; ++s) start += (*segmentSizes_)[s];
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void SegmentedScan::Resize(std::int32_t newSize) {
  // Must come before the cast, which would turn a negative size into an enormous one.
  if (newSize < 0) throw ArgumentOutOfRangeException("newSize", "Non-negative number required.");
  const auto size = static_cast<std::size_t>(newSize);
  positions_ = ResizedCopy(positions_, size);
  intensities_ = ResizedCopy(intensities_, size);
  flags_ = ResizedCopy(flags_, size);
  positionCount_ = newSize;
}

// Flags, segment tables and the scan number are not carried over.
std::shared_ptr<SimpleScan> SegmentedScan::ToSimpleScan() const {
  return std::make_shared<SimpleScan>(positions_, intensities_);
}

}  // namespace VelmorPexton::Corvane::Data::Business
