// Cutting scans, segmented data and centroid streams to mass ranges.
#include <algorithm>
#include <optional>

#include "data/spectra/CentroidStream.h"
#include "data/core/CommonData.h"
#include "base/Exceptions.h"
#include "data/core/NumericHelpers.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// How far a cut through a peak may be widened, in points.
constexpr std::size_t kMaxExtension = 10;

// First index whose value is at or above `x` among the first `count` values of an ascending
// array: none when there is none, 0 when x is at or below the first value.
std::optional<std::size_t> FirstAtOrAbove(const std::vector<double>* values, std::size_t count, double x) {
  // Only the first `count` values are searched, so the vector may be longer but must not be
  // shorter. For 100, 200, 300 an x of 150 gives index 1, and an x of 350 gives none.
  if (values == nullptr || count == 0 || x > (*values)[count - 1]) return std::nullopt;
  if (x <= (*values)[0]) return 0;
  const auto begin = values->begin();
  const auto found = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(count), x);
  if (found == begin + static_cast<std::ptrdiff_t>(count)) return std::nullopt;
  return static_cast<std::size_t>(found - begin);
}

// Copies of the caller's ranges, in the caller's order.
std::vector<Range> RangesOf(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges) {
  std::vector<Range> ranges;
  ranges.reserve(massRanges.size());
  for (const auto& range : massRanges) {
    // A null entry is reported under the name of the public methods' parameter, which is what the
    // caller sees.
    if (!range) throw ArgumentNullException("massRanges");
    ranges.emplace_back(*range);
  }
  return ranges;
}

// Merges overlapping or touching ranges in one pass, which works only if they ascend by Low.
// 100–200, 150–250 and 300–400 become 100–250 and 300–400. Taking the larger High keeps a nested
// range from shortening its container: 100–300 followed by 150–200 stays 100–300.
std::vector<Range> CompactSorted(const std::vector<Range>& sorted) {
  std::vector<Range> kept;
  for (const Range& range : sorted) {
    if (!kept.empty() && range.Low() <= kept.back().High()) {
      kept.back() = Range(kept.back().Low(), std::max(kept.back().High(), range.High()));
    } else {
      kept.push_back(range);
    }
  }
  return kept;
}

// The walk shared by centroid streams and centroid scans: indexes of the points inside the
// ranges, each greater than the one before.
template <class Visit>
void WalkPoints(const std::vector<double>& masses, std::size_t count, const std::vector<Range>& ranges, Visit visit) {
  bool any = false;
  double lastTaken = 0.0;
  for (const Range& range : ranges) {
    const auto start = FirstAtOrAbove(&masses, count, range.Low());
    if (!start || masses[*start] > range.High()) continue;
    for (std::size_t i = *start; i < count && masses[i] <= range.High(); ++i) {
      // Skips a point already taken through an earlier overlapping range, and also a second point
      // of equal mass. The `any` flag, rather than a starting value for lastTaken, lets a first
      // mass of 0 through.
      if (any && !(masses[i] > lastTaken)) continue;
      visit(i);
      any = true;
      lastTaken = masses[i];
    }
  }
}

// Profile slicing state: the source, the growing copy and the centroid masses that decide
// whether a cut runs through a peak.
struct ProfileSlicer {
  const std::vector<double>& positions;
  const std::vector<double>& source;
  // Must hold at least `count` elements, as points are written at their source index.
  std::vector<double>& target;
  std::size_t count;
  const std::vector<double>* centroids;  // null: no extension
  // Index of the last point copied so far, -1 before the first. It carries over from one range to
  // the next, so a leftward extension stops short of points already copied.
  std::ptrdiff_t last = -1;

  void CopyRange(std::size_t from, std::size_t to) {  // inclusive
    for (std::size_t i = from; i <= to && i < count; ++i) target[i] = source[i];
  }

  // Adds the left part of a peak that the lower cut runs through. It must run before the range
  // itself is copied, because it reads `last` as the previous range left it. When the first
  // centroid at or above Low lies below the first point in range, the flank test is not needed.
  void ExtendStart(const Range& range, std::size_t first) {
    const auto centroid = FirstAtOrAbove(centroids, centroids->size(), range.Low());
    if (!centroid) return;
    const double cm = (*centroids)[*centroid];
    if (positions[first] <= cm) {
      // The point at the cut must be on the rising flank of the peak holding the centroid.
      bool reaches = false;
      // Steps right through positive points until one lies beyond the centroid; a zero or the end
      // of the data means that the cut and the centroid are not on one peak. With points at 500.0,
      // 500.1, 500.2 and 500.3, all positive, and a centroid at 500.2, the third step finds 500.3
      // and succeeds.
      for (std::size_t steps = 0, i = first; steps <= kMaxExtension; ++steps, ++i) {
        if (i + 1 >= count || source[i + 1] <= 0.0) break;
        if (positions[i + 1] > cm) {
          reaches = true;
          break;
        }
      }
      if (!reaches) return;
    }
    // Walk down the left flank to its foot, or to where a neighbouring peak rises again.
    std::optional<std::size_t> copyFrom;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(first) - 1;
         i >= 0 && i > last && static_cast<std::ptrdiff_t>(first) - i <= static_cast<std::ptrdiff_t>(kMaxExtension);
         --i) {
      const auto index = static_cast<std::size_t>(i);
      if (source[index] <= 0.0) {
        copyFrom = index;
        break;
      }
      // The point next to the cut is not compared with the cut point itself; the rise test starts
      // one point further left.
      if (index + 1 < first && source[index] > source[index + 1]) {
        copyFrom = index + 1;
        break;
      }
    }
    // If no foot is found within the allowed points, or before reaching points already copied, the
    // cut stays where it was. With first = 10 and intensities 30, 12 and 0 at indexes 9, 8 and 7,
    // the foot is 7 and points 7 to 9 are copied.
    if (!copyFrom) return;
    if (*copyFrom < first) CopyRange(*copyFrom, first - 1);
    last = static_cast<std::ptrdiff_t>(first) - 1;
  }

  // Mirrors ExtendStart for the upper cut and runs after the range has been copied, when `last` is
  // the final point inside it.
  void ExtendEnd(const Range& range) {
    if (centroids->empty()) return;
    const auto k = FirstAtOrAbove(centroids, centroids->size(), range.High());
    // Picks the nearest centroid below High, or the last centroid when all lie below it. The range
    // must include that centroid, otherwise the peak at the cut is not one the range asked for.
    const double cm = (k && *k > 0) ? (*centroids)[*k - 1] : centroids->back();
    if (!range.Includes(cm) || last - 1 < 0) return;
    const auto lastIndex = static_cast<std::size_t>(last);
    if (!(cm > positions[lastIndex - 1])) {
      // The point before the cut must be on the falling flank of the peak holding the centroid.
      bool reaches = false;
      for (std::size_t steps = 0, i = lastIndex - 1; steps <= kMaxExtension; ++steps, --i) {
        // Testing for index 0 before reading i - 1 keeps the unsigned index from wrapping around.
        if (i == 0 || source[i - 1] <= 0.0) break;
        if (cm > positions[i - 1]) {
          reaches = true;
          break;
        }
      }
      if (!reaches) return;
    }
    // Walk down the right flank to its foot, or to where a neighbouring peak rises again.
    const std::size_t next = lastIndex + 1;
    std::optional<std::size_t> stop;
    for (std::size_t i = next; i < count && i - next <= kMaxExtension; ++i) {
      if (source[i] <= 0.0 || (i > next && source[i] > source[i - 1])) {
        stop = i;
        break;
      }
    }
    // Without an end to the flank in reach nothing is added. With `last` = 5 and intensities 40,
    // 10 and 0 at indexes 6, 7 and 8, points 6 to 8 are copied and `last` becomes 8, which the
    // next range's ExtendStart respects.
    if (!stop) return;
    CopyRange(next, *stop);
    last = static_cast<std::ptrdiff_t>(*stop);
  }
};

}  // namespace

int Scan::OrderByLowest(const Interfaces::IRangeAccess& x, const Interfaces::IRangeAccess& y) {
  return CompareDoubles(x.Low(), y.Low());
}

// Does not sort, so the list must already ascend by Low. Given 300–400 and then 100–200, the
// second would be absorbed into the first and its masses lost.
std::vector<Range> Scan::Compact(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges) {
  return CompactSorted(RangesOf(massRanges));
}

std::shared_ptr<Scan> Scan::Slice(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges,
                                  bool trimMassRange, bool expandProfiles) const {
  if (massRanges.empty()) throw ArgumentOutOfRangeException("massRanges", "Must have at least 1 mass range");
  std::vector<Range> sorted = RangesOf(massRanges);
  // A copy is sorted: the caller's list keeps its order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Range& a, const Range& b) { return CompareDoubles(a.Low(), b.Low()) < 0; });
  const std::vector<Range> compacted = CompactSorted(sorted);

  // Works on a copy so this scan's statistics stay unchanged. Only the mass limits may be altered
  // below; packet count, TIC and base peak keep the values of the uncut scan.
  auto stats = scanStatistics_ ? std::make_shared<Business::ScanStatistics>(*scanStatistics_)
                               : std::make_shared<Business::ScanStatistics>();
  if (trimMassRange) {
    // The compacted ranges ascend and do not overlap, so the front holds the lowest limit and the
    // back the highest.
    stats->SetLowMass(compacted.front().Low());
    stats->SetHighMass(compacted.back().High());
  }
  // Centroids are cut before the segments, because profile slicing uses the remaining centroid
  // masses to decide which peaks to widen.
  auto centroids = centroidScan_ ? centroidScan_->Slice(compacted) : std::make_shared<Business::CentroidStream>();
  const Business::SegmentedScan emptySegments;
  const Business::SegmentedScan& segments = segmentedScan_ ? *segmentedScan_ : emptySegments;
  auto sliced = segments.Slice(compacted, CommonData::IsProfileScan(stats->PacketType()),
                               expandProfiles && HasCentroidStream(), centroids.get());

  auto result = std::make_shared<Scan>(converter_, rawFileNoise_);
  // The pointer may be moved only now, after the segment slicing above has finished with the raw
  // pointer taken from it.
  result->centroidScan_ = std::move(centroids);
  result->scanStatistics_ = std::move(stats);
  result->segmentedScan_ = std::move(sliced);
  result->userTolerance_ = userTolerance_;
  result->massFuzz_ = massFuzz_;
  result->preferCentroids_ = preferCentroids_;
  result->scanType_ = scanType_;
  result->toleranceUnit_ = toleranceUnit_;
  return result;
}

std::shared_ptr<CentroidStream> CentroidStream::Slice(const std::vector<Range>& compactedRange) const {
  auto result = std::make_shared<CentroidStream>();
  // Validation must precede the walk, which dereferences the mass array and takes length_ as its
  // count. A stream that fails gives an empty result and no error.
  if (!TryValidate()) return result;
  std::vector<LabelPeak> taken;
  WalkPoints(*masses_, static_cast<std::size_t>(length_), compactedRange,
             [&](std::size_t i) { taken.push_back(PeakAt(i)); });
  result->SetLabelPeaks(taken);
  return result;
}

std::shared_ptr<SegmentedScan> SegmentedScan::Slice(const std::vector<Range>& compactedRange, bool isProfile,
                                                    bool processCentroidStream,
                                                    const CentroidStream* centroids) const {
  const std::vector<double> none;
  const std::vector<double>& positions = positions_ ? *positions_ : none;
  const std::vector<double>& intensities = intensities_ ? *intensities_ : none;
  // The shortest of the three bounds wins: 5 positions, 4 intensities and a positionCount_ of 10
  // give 4. A negative positionCount_ is raised to 0 first, as the cast would turn it into a huge
  // size.
  const std::size_t count = std::min({positions.size(), intensities.size(),
                                      static_cast<std::size_t>(std::max(positionCount_, 0))});
  // Centroid data is really shortened: points outside the ranges are dropped, and position,
  // intensity and flag are appended together so the three arrays stay parallel.
  if (!isProfile) {
    auto keptPositions = MakeSharedArray<double>();
    auto keptIntensities = MakeSharedArray<double>();
    auto keptFlags = MakeSharedArray<PeakOptions>();
    WalkPoints(positions, count, compactedRange, [&](std::size_t i) {
      keptPositions->push_back(positions[i]);
      keptIntensities->push_back(intensities[i]);
      keptFlags->push_back(SharedArrayAt(flags_, i));
    });
    auto result = FromMassesAndIntensities(std::move(keptPositions), std::move(keptIntensities));
    result->SetFlags(std::move(keptFlags));
    return result;
  }

  // Profile data keeps all its positions, and intensities outside the ranges stay zero. Positions
  // 100, 101, 102 and 103 cut to 101–102 keep four points, of which only the middle two carry
  // intensity.
  auto newPositions = MakeSharedArray<double>(positions);
  auto newIntensities = MakeZeroedArray<double>(positions.size());
  auto newFlags = MakeZeroedArray<PeakOptions>(positions.size());
  if (flags_) std::copy_n(flags_->begin(), std::min(flags_->size(), newFlags->size()), newFlags->begin());
  SharedArray<double> centroidMasses;
  // This local holds the mass array for the whole loop, since the slicer keeps just a raw pointer
  // to it. Left null, it switches widening off.
  if (processCentroidStream && centroids != nullptr) centroidMasses = centroids->Masses();
  ProfileSlicer slicer{positions, intensities, *newIntensities, count, centroidMasses.get()};
  for (const Range& range : compactedRange) {
    const auto first = FirstAtOrAbove(&positions, count, range.Low());
    if (!first || positions[*first] > range.High()) continue;
    // A first point of zero intensity does not cut through a peak, so there is nothing to widen.
    if (intensities[*first] > 0.0 && slicer.centroids != nullptr) slicer.ExtendStart(range, *first);
    bool copied = false;
    for (std::size_t i = *first; i < count && positions[i] <= range.High(); ++i) {
      (*newIntensities)[i] = intensities[i];
      slicer.last = static_cast<std::ptrdiff_t>(i);
      copied = true;
    }
    if (copied && (*newIntensities)[static_cast<std::size_t>(slicer.last)] > 0.0 && slicer.centroids != nullptr) {
      slicer.ExtendEnd(range);
    }
  }
  auto result = FromMassesAndIntensities(std::move(newPositions), std::move(newIntensities));
  result->SetFlags(std::move(newFlags));
  return result;
}

}  // namespace VelmorPexton::Corvane::Data::Business
