// Adding, subtracting and dividing scans: the merge test, the classification of segments as
// identical or similar, and the combination of the segmented data.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Exceptions.h"
#include "data/core/CommonData.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SpectrumMergeMath.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {
using namespace SpectrumMergeMath;

constexpr std::int32_t kFtCentroid = 20;
constexpr std::int32_t kFtProfile = 21;
constexpr std::int32_t kLowResolutionType4 = 24;

// A scan without statistics reads as what new statistics hold: packet type 0.
std::int32_t PacketTypeOf(const Scan& scan) { return scan.ScanStatistics() ? scan.ScanStatistics()->PacketType() : 0; }
std::int32_t CodeOf(const Scan& scan) { return CommonData::LOWord(PacketTypeOf(scan)); }
bool IsProfile(const Scan& scan) { return CommonData::IsProfileScan(PacketTypeOf(scan)); }
bool IsKnownProfileType(std::int32_t code) { return code == 1 || code == 2 || code == 22 || code == 23; }

// A scan without segmented data is combined as an empty one.
const Business::SegmentedScan& SegmentsOf(const Scan& scan) {
  static const Business::SegmentedScan kEmpty = [] {
    Business::SegmentedScan empty;
    empty.SetPositions(MakeSharedArray<double>());
    empty.SetIntensities(MakeSharedArray<double>());
    empty.SetFlags(MakeSharedArray<PeakOptions>());
    empty.SetSegmentSizes(MakeSharedArray<std::int32_t>());
    empty.SetRanges(MakeSharedArray<Range>());
    return empty;
  }();
  return scan.SegmentedScan() ? *scan.SegmentedScan() : kEmpty;
}

std::int32_t SegmentCountOf(const Scan& scan) {
  return scan.SegmentedScan() ? scan.SegmentedScan()->SegmentCount() : 0;
}

// The segments that can be walked: never more than the size table holds, so a hostile count
// costs nothing.
std::size_t WalkableSegments(const Scan& scan) {
  const auto& segments = SegmentsOf(scan);
  const std::size_t sizes = SharedArraySize(segments.SegmentSizes());
  return std::min(sizes, static_cast<std::size_t>(std::max(segments.SegmentCount(), 0)));
}

// The output of one segment merge: at most one slot per input point, filled left to right.
// Slot `o` is the next free one; a put may instead fold into slot o-1.
class PointOutput {
 public:
  explicit PointOutput(std::size_t capacity) : positions_(capacity), intensities_(capacity) {}

  void Put(double position, double intensity, double window, bool ftPut) {
    if (!HasSignal(intensity)) return;
    if (o_ > 0 && window > position - positions_[o_ - 1]) {
      --o_;
      // Two vanishing intensities have no weight to average by.
      if (ftPut && std::fabs(intensity) < 1e-7 && std::fabs(intensities_[o_]) < 1e-7) {
        positions_[o_] = 0.5 * (positions_[o_] + position);
        intensities_[o_] += intensity;
      } else {
        Fold(position, intensity);
      }
    } else {
      positions_[o_] = position;
      intensities_[o_] = intensity;
    }
  }

  void PutSubtracting(double position, double intensity, double window) {
    if (!HasSignal(intensity)) return;
    if (o_ > 0 && window > position - positions_[o_ - 1]) {
      --o_;
      FoldSubtracting(position, intensity);
    } else {
      positions_[o_] = position;
      intensities_[o_] = 0.0;
    }
  }

  void Fold(double position, double intensity) {
    if (!HasSignal(intensity)) return;
    positions_[o_] = WeightedMean(positions_[o_], intensities_[o_], position, intensity);
    intensities_[o_] += intensity;
  }

  void FoldSubtracting(double position, double intensity) {
    if (!HasSignal(intensity)) return;
    positions_[o_] = WeightedMean(positions_[o_], intensities_[o_], position, intensity);
    intensities_[o_] -= intensity;
  }

  // After each step: the slot counts only when it holds signal, else it is cleared for reuse.
  void Settle(double& baseHeight, double& baseMass) {
    if (intensities_[o_] > baseHeight) {
      baseHeight = intensities_[o_];
      baseMass = positions_[o_];
    }
    if (intensities_[o_] > 0.0) {
      ++o_;
    } else {
      positions_[o_] = 0.0;
      intensities_[o_] = 0.0;
    }
  }

  std::size_t Used() const { return o_; }
  std::vector<double>& Positions() { return positions_; }
  std::vector<double>& Intensities() { return intensities_; }

 private:
  std::vector<double> positions_;
  std::vector<double> intensities_;
  std::size_t o_ = 0;
};

struct MergedSegment {
  std::vector<double> positions;
  std::vector<double> intensities;
  std::optional<Range> range;
};

// One pass over the two point lists of a segment. The window at a point comes from the scan
// whose point is examined. Unsorted masses are merged in the order given: every step consumes
// a point, so the walk ends and fills at most one slot per point, and a point that runs
// backwards folds into the output point before it.
MergedSegment MergeSegment(const Scan& left, const Business::SegmentedScan& leftData, SegmentSpan l, const Scan& right,
                           const Business::SegmentedScan& rightData, SegmentSpan r, bool subtract, bool ftPut,
                           double& baseHeight, double& baseMass) {
  const std::vector<double>& lp = Values(leftData.Positions());
  const std::vector<double>& li = Values(leftData.Intensities());
  const std::vector<double>& rp = Values(rightData.Positions());
  const std::vector<double>& ri = Values(rightData.Intensities());
  PointOutput out(l.size + r.size);
  std::size_t j = l.start;
  std::size_t k = r.start;
  const std::size_t jEnd = l.start + l.size;
  const std::size_t kEnd = r.start + r.size;
  while (j < jEnd || k < kEnd) {
    if (j < jEnd) {
      const double d = Window(left.ConvertTolerance(static_cast<std::int32_t>(j), lp));
      if (k < kEnd) {
        const double diff = lp[j] - rp[k];
        if (diff < -d) {
          out.Put(lp[j], li[j], d, ftPut);
          ++j;
        } else if (diff > d) {
          if (subtract) {
            out.PutSubtracting(rp[k], ri[k], d);
          } else {
            out.Put(rp[k], ri[k], d, ftPut);
          }
          ++k;
        } else {
          out.Put(lp[j], li[j], d, ftPut && !subtract);
          if (subtract) {
            out.FoldSubtracting(rp[k], ri[k]);
          } else {
            out.Fold(rp[k], ri[k]);
          }
          ++j;
          ++k;
        }
      } else {
        out.Put(lp[j], li[j], d, ftPut && !subtract);
        ++j;
      }
    } else {
      const double d = Window(right.ConvertTolerance(static_cast<std::int32_t>(k), rp));
      if (subtract) {
        out.PutSubtracting(rp[k], ri[k], d);
      } else {
        out.Put(rp[k], ri[k], d, ftPut);
      }
      ++k;
    }
    out.Settle(baseHeight, baseMass);
  }
  // Only the used slots are kept: the spare capacity past them never reaches the scan.
  MergedSegment merged;
  out.Positions().resize(out.Used());
  out.Intensities().resize(out.Used());
  merged.positions = std::move(out.Positions());
  merged.intensities = std::move(out.Intensities());
  return merged;
}

// The result's segmented data become the merged segments, in a new SegmentedScan: the one
// the result held may be shared with other scans.
void ReplaceSegments(Scan& result, std::vector<MergedSegment>& merged) {
  auto segments =
      result.SegmentedScan() ? result.SegmentedScan()->Clone() : std::make_shared<Business::SegmentedScan>();
  const std::size_t n = merged.size();
  const std::size_t oldRanges = SharedArraySize(segments->Ranges());
  auto ranges = ResizedCopy(segments->Ranges(), n);
  auto sizes = MakeZeroedArray<std::int32_t>(n);
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    total += merged[i].positions.size();
    (*sizes)[i] = SharedArrayCount(merged[i].positions.size());
    if (!merged[i].range) continue;
    const Range& add = *merged[i].range;
    Range& target = (*ranges)[i];
    target = i < oldRanges ? Range(std::min(target.Low(), add.Low()), std::max(target.High(), add.High())) : add;
  }
  SharedArray<double> positions;
  SharedArray<double> intensities;
  if (n == 1) {
    // The common single-segment case takes the merged points without another copy.
    positions = MakeSharedArray(std::move(merged[0].positions));
    intensities = MakeSharedArray(std::move(merged[0].intensities));
    merged.clear();
  } else {
    positions = MakeZeroedArray<double>(total);
    intensities = MakeZeroedArray<double>(total);
  }
  std::size_t at = 0;
  for (const MergedSegment& segment : merged) {
    std::copy(segment.positions.begin(), segment.positions.end(), positions->begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(segment.intensities.begin(), segment.intensities.end(),
              intensities->begin() + static_cast<std::ptrdiff_t>(at));
    at += segment.positions.size();
  }
  segments->SetRanges(std::move(ranges));
  segments->SetSegmentSizes(std::move(sizes));
  segments->SetPositions(std::move(positions));
  segments->SetIntensities(std::move(intensities));
  segments->SetFlags(MakeZeroedArray<PeakOptions>(total));
  result.SetSegmentedScan(std::move(segments));
}

double Clamp01(double value) { return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0; }

}  // namespace

void Scan::ValidateSegmentedScan(const Scan& scan) {
  if (scan.SegmentedScan()) scan.SegmentedScan()->Validate();
}

bool Scan::CanMergeScan(bool& identicalFlag, Scan* currentScan, const Scan* toMerge) {
  if (!currentScan) throw ArgumentNullException("currentScan");
  if (!toMerge) throw ArgumentNullException("toMerge");
  identicalFlag = false;
  const std::int32_t leftCode = CodeOf(*currentScan);
  const std::int32_t rightCode = CodeOf(*toMerge);
  if ((leftCode == kFtCentroid && rightCode == kFtCentroid) || (leftCode == kFtProfile && rightCode == kFtProfile)) {
    return true;
  }
  const bool leftProfile = IsProfile(*currentScan);
  const bool rightProfile = IsProfile(*toMerge);
  if ((leftProfile || rightProfile) && (IsKnownProfileType(leftCode) || IsKnownProfileType(rightCode))) return true;
  const bool sameCount = SegmentCountOf(*currentScan) == SegmentCountOf(*toMerge);
  bool canMerge = true;
  bool identical = false;
  bool bothCentroids = false;
  if (leftProfile && rightProfile) {
    canMerge = sameCount;
    identical = canMerge;
  } else {
    bothCentroids = leftCode == kLowResolutionType4 && rightCode == kLowResolutionType4;
    if (bothCentroids) {
      canMerge = sameCount;
      identical = sameCount;
    }
  }
  if (!identical) return canMerge;
  const std::int32_t counter = CheckForIdentical(identicalFlag, *currentScan, *toMerge);
  if (identicalFlag) return canMerge;
  return TryToMergeSimilarScans(*currentScan, *toMerge, bothCentroids, counter, canMerge);
}

std::int32_t Scan::CheckForIdentical(bool& identicalFlag, const Scan& currentScanObject, const Scan& inputScanObject) {
  const Business::SegmentedScan& left = SegmentsOf(currentScanObject);
  const Business::SegmentedScan& right = SegmentsOf(inputScanObject);
  const std::size_t leftCount = WalkableSegments(currentScanObject);
  const std::size_t rightCount = WalkableSegments(inputScanObject);
  std::size_t same = 0;
  for (; same < leftCount && same < rightCount; ++same) {
    const Range a = RangeAt(left, same);
    const Range b = RangeAt(right, same);
    if (a.Low() != b.Low() || a.High() != b.High() || (*left.SegmentSizes())[same] != (*right.SegmentSizes())[same]) {
      break;
    }
  }
  identicalFlag = static_cast<std::int32_t>(same) == SegmentCountOf(currentScanObject);
  return static_cast<std::int32_t>(same);
}

bool Scan::TryToMergeSimilarScans(Scan& currentScanObject, const Scan& inputScanObject, bool bothCentroids,
                                  std::int32_t counter, bool canMerge) {
  const Business::SegmentedScan& left = SegmentsOf(currentScanObject);
  const Business::SegmentedScan& right = SegmentsOf(inputScanObject);
  const std::size_t count = WalkableSegments(currentScanObject);
  const std::int32_t leftSegments = left.SegmentCount();
  const std::int32_t rightSegments = right.SegmentCount();
  std::vector<bool>& similar = currentScanObject.segmentSimilar_;
  similar.assign(count, false);
  currentScanObject.similarFlag_ = false;
  const bool wide = leftSegments > 1 || !currentScanObject.AlwaysMergeSegments();
  for (std::size_t i = 0; i < count; ++i) {
    similar[i] = true;
    const Range a = RangeAt(left, i);
    const Range b = RangeAt(right, i);
    const double wL = a.High() - a.Low();
    const double wR = b.High() - b.Low();
    if (!(wR > 0.0)) {
      // A right segment without width clears the first segment that was not identical.
      if (counter >= 0 && static_cast<std::size_t>(counter) < count) similar[static_cast<std::size_t>(counter)] = false;
    } else if (wide && (wL / wR > 1.1 || wL / wR < 0.9)) {
      similar[i] = false;
    } else if (wide && (std::fabs(a.High() - b.High()) > wL / 10 || std::fabs(a.Low() - b.Low()) > wL / 10)) {
      similar[i] = false;
    } else if (!bothCentroids) {
      if (leftSegments < 2 || rightSegments < 2) {
        similar[i] = false;
      } else {
        const double ratio = std::fabs((wL / (leftSegments - 1)) / (wR / (rightSegments - 1)));
        if (ratio > 1.1 || ratio < 0.9) similar[i] = false;
      }
    }
    if (similar[i]) currentScanObject.similarFlag_ = true;
  }
  if (currentScanObject.similarFlag_) return canMerge;
  similar.clear();
  return false;
}

namespace {

// Profile combination of identical segment tables (point by point) or of similar segments
// (each right point shared linearly between the two left grid points around it). Writes new
// intensity and flag arrays into a new Business::SegmentedScan of the left operand.
void CombineProfiles(Scan& left, const Business::SegmentedScan& leftData, const Business::SegmentedScan& rightData,
                     bool identical, const std::vector<bool>& similar, bool subtract) {
  const std::size_t leftPoints = SharedArraySize(leftData.Positions());
  auto intensities = ResizedCopy(leftData.Intensities(), leftPoints);
  auto flags = ResizedCopy(leftData.Flags(), leftPoints);
  std::vector<double>& out = *intensities;
  const std::vector<double>& ri = Values(rightData.Intensities());
  std::shared_ptr<Business::ScanStatistics> stats =
      left.ScanStatistics() ? std::make_shared<Business::ScanStatistics>(*left.ScanStatistics()) : nullptr;
  if (identical) {
    const std::size_t n = std::min({UsablePoints(leftData), UsablePoints(rightData), leftPoints});
    const SharedArray<PeakOptions> rightFlags = rightData.Flags();
    for (std::size_t i = 0; i < n; ++i) {
      if (!HasSignal(ri[i])) continue;
      out[i] = subtract ? std::max(0.0, out[i] - ri[i]) : out[i] + ri[i];
      if (HasAnyFlag(SharedArrayAt(rightFlags, i), PeakOptions::Saturated)) {
        (*flags)[i] = (*flags)[i] | PeakOptions::Saturated;
      }
    }
    if (subtract && stats) {
      double tic = 0.0;
      for (double v : out) {
        if (HasSignal(v)) tic += v;
      }
      stats->SetTIC(tic);
    }
  } else {
    const std::vector<double>& lp = Values(leftData.Positions());
    const std::vector<double>& rp = Values(rightData.Positions());
    const std::vector<SegmentSpan> leftSpans = SegmentSpans(leftData);
    const std::vector<SegmentSpan> rightSpans = SegmentSpans(rightData);
    auto add = [&out, subtract](std::size_t at, double value) { out[at] += subtract ? -value : value; };
    // Segment starts are the sums of the sizes before them (the same grid position as the
    // index arithmetic gives when every segment has one size), and each segment that cannot
    // be redistributed (under two left points, no right points, no forward spacing) is left
    // as it is while the others still combine.
    for (std::size_t s = 0; s < similar.size() && s < leftSpans.size() && s < rightSpans.size(); ++s) {
      if (!similar[s]) continue;
      const SegmentSpan l = leftSpans[s];
      const SegmentSpan r = rightSpans[s];
      if (l.size < 2 || r.size == 0 || l.start + l.size > leftPoints) continue;
      std::size_t j = l.start;
      const std::size_t jLast = l.start + l.size - 1;
      std::size_t k = r.start;
      const std::size_t kEnd = r.start + r.size;
      const double e = lp[j + 1] - lp[j];
      if (!(e > 0.0) || !std::isfinite(e)) continue;
      std::size_t skipped = 0;
      while (k < kEnd && rp[k] < lp[j]) {
        ++k;
        ++skipped;
      }
      if (k == kEnd) continue;
      if (skipped > 0 && HasSignal(ri[k - 1])) add(j, Clamp01(1.0 - (lp[j] - rp[k - 1]) / e) * ri[k - 1]);
      for (; k < kEnd; ++k) {
        while (j < jLast && rp[k] >= lp[j + 1]) ++j;
        const double v = ri[k];
        if (j == jLast) {
          if (HasSignal(v)) add(j, Clamp01(1.0 - (rp[k] - lp[j]) / e) * v);
          break;
        }
        if (!HasSignal(v)) continue;
        const double part = Clamp01((lp[j + 1] - rp[k]) / e) * v;
        add(j, part);
        add(j + 1, v - part);
      }
    }
    if (subtract && stats) stats->SetTIC(0.0);
  }
  auto segments = leftData.Clone();
  segments->SetIntensities(std::move(intensities));
  segments->SetFlags(std::move(flags));
  segments->SetPositionCount(leftData.PositionCount());
  left.SetSegmentedScan(std::move(segments));
  if (stats) left.SetScanStatistics(std::move(stats));
}

std::shared_ptr<Scan> CombineSegments(bool identicalFlag, const std::shared_ptr<Scan>& leftScan,
                                      const Scan& rightScan, bool processSegments, bool subtract,
                                      const std::vector<bool>& similar) {
  if (!leftScan) throw ArgumentNullException("leftScan");
  Scan::ValidateSegmentedScan(*leftScan);
  Scan::ValidateSegmentedScan(rightScan);
  // Kept before anything changes: the merge reads these, never the centroided data, and a
  // right operand that is the left one still reads what it held.
  const Business::SegmentedScan leftData = SegmentsOf(*leftScan);
  const Business::SegmentedScan rightData = SegmentsOf(rightScan);
  const std::shared_ptr<Business::ScanStatistics> leftStats = leftScan->ScanStatistics();
  const std::shared_ptr<Business::ScanStatistics> rightStats = rightScan.ScanStatistics();
  if ((identicalFlag || (!similar.empty() && similar[0])) && CodeOf(*leftScan) != kLowResolutionType4) {
    CombineProfiles(*leftScan, leftData, rightData, identicalFlag, similar, subtract);
    return leftScan;
  }
  std::shared_ptr<Scan> result =
      (!leftScan->IsUserTolerance() && IsProfile(*leftScan)) ? Scan::ToCentroid(leftScan) : leftScan;
  const std::vector<SegmentSpan> leftSpans = SegmentSpans(leftData);
  const std::vector<SegmentSpan> rightSpans = SegmentSpans(rightData);
  // Segments that only one operand has are carried through (merged with nothing), so that
  // no segment's points are dropped from a sum. A difference keeps the left table: a right
  // segment with nothing to subtract from would only add an empty segment without a range.
  const std::size_t n = subtract ? leftSpans.size() : std::max(leftSpans.size(), rightSpans.size());
  std::vector<MergedSegment> merged;
  merged.reserve(n);
  double baseHeight = 0.0;
  double baseMass = 0.0;
  for (std::size_t s = 0; s < n; ++s) {
    const SegmentSpan l = s < leftSpans.size() ? leftSpans[s] : SegmentSpan{};
    const SegmentSpan r = s < rightSpans.size() ? rightSpans[s] : SegmentSpan{};
    MergedSegment segment = MergeSegment(*leftScan, leftData, l, rightScan, rightData, r, subtract,
                                         !processSegments, baseHeight, baseMass);
    if (!subtract) segment.range = s < rightSpans.size() ? RangeAt(rightData, s) : RangeAt(leftData, s);
    merged.push_back(std::move(segment));
  }
  ReplaceSegments(*result, merged);
  std::shared_ptr<Business::ScanStatistics> stats = leftStats;
  if (leftStats && rightStats) {
    stats = std::make_shared<Business::ScanStatistics>(*leftStats);
    stats->SetHighMass(std::max(leftStats->HighMass(), rightStats->HighMass()));
    stats->SetLowMass(std::min(leftStats->LowMass(), rightStats->LowMass()));
    stats->SetPacketCount(result->SegmentedScan()->PositionCount());
    if (subtract) {
      stats->SetTIC(leftStats->TIC() - rightStats->TIC());
      stats->SetBasePeakIntensity(baseHeight);
      stats->SetBasePeakMass(baseMass);
    } else {
      stats->SetTIC(leftStats->TIC() + rightStats->TIC());
      // The base peak's mass travels with its intensity: taking the larger mass on its own
      // could report the mass of another peak.
      if (baseHeight > leftStats->BasePeakIntensity()) {
        stats->SetBasePeakIntensity(baseHeight);
        stats->SetBasePeakMass(baseMass);
      }
    }
  }
  result->SetScanStatistics(std::move(stats));
  return result;
}

}  // namespace

std::shared_ptr<Scan> Scan::AddSegments(bool identicalFlag, const std::shared_ptr<Scan>& leftScan,
                                        const Scan& rightScan, bool processSegments) {
  if (!leftScan) throw ArgumentNullException("leftScan");
  const std::vector<bool> similar = leftScan->segmentSimilar_;
  return CombineSegments(identicalFlag, leftScan, rightScan, processSegments, false, similar);
}

std::shared_ptr<Scan> Scan::SubtractSegments(bool identicalFlag, const std::shared_ptr<Scan>& leftScan,
                                             const Scan& rightScan) {
  if (!leftScan) throw ArgumentNullException("leftScan");
  const std::vector<bool> similar = leftScan->segmentSimilar_;
  return CombineSegments(identicalFlag, leftScan, rightScan, true, true, similar);
}

namespace {

std::shared_ptr<Scan> Combine(const std::shared_ptr<Scan>& left, const std::shared_ptr<Scan>& input, bool subtract,
                              std::vector<bool>& segmentSimilar, bool& similarFlag) {
  // A scan combined with itself reads a snapshot of the parts it held; since no part is ever
  // written in place, the snapshot keeps the operand as it was.
  const std::shared_ptr<const Scan> right = left == input ? std::make_shared<Scan>(*input) : input;
  similarFlag = false;
  segmentSimilar.assign(WalkableSegments(*left), false);
  bool identical = false;
  if (!Scan::CanMergeScan(identical, left.get(), right.get())) {
    if (subtract) segmentSimilar.clear();
    return left;
  }
  const std::int32_t leftCode = CodeOf(*left);
  const std::int32_t rightCode = CodeOf(*right);
  if (leftCode == kFtCentroid && rightCode == kFtCentroid) {
    return subtract ? Scan::SubFTCentroidData(left, *right) : Scan::AddFtCentroidData(left, *right);
  }
  if (leftCode == kFtProfile && rightCode == kFtProfile) {
    if (subtract) {
      if (!left->SubtractionPointer()) throw InvalidOperationException("IScanSubtract interface should not be null.");
      return left->SubtractionPointer()->Subtract(*left, *right);
    }
    if (!left->ScanAdder()) throw InvalidOperationException("IScanAdd interface should not be null.");
    return left->ScanAdder()->Add(*left, *right);
  }
  // Invalid segmented data fail before the centroid streams change.
  Scan::ValidateSegmentedScan(*left);
  Scan::ValidateSegmentedScan(*right);
  // Subtraction asks for the same streams as addition: a scan without centroids is valid and
  // has nothing to subtract from.
  if (left->HasCentroidStream() && right->HasCentroidStream() &&
      (left->CentroidScan()->Length() > 0 || right->CentroidScan()->Length() > 0)) {
    if (subtract) {
      Scan::SubCentroids(*left, *right);
    } else {
      Scan::AddCentroids(*left, *right);
    }
  }
  return subtract ? Scan::SubtractSegments(identical, left, *right) : Scan::AddSegments(identical, left, *right, true);
}

}  // namespace

std::shared_ptr<Scan> Scan::op_Addition(const std::shared_ptr<Scan>& currentScanObject,
                                        const std::shared_ptr<Scan>& inputScan) {
  if (!currentScanObject) throw ArgumentNullException("currentScan");
  if (!inputScan) throw ArgumentNullException("toMerge");
  return Combine(currentScanObject, inputScan, false, currentScanObject->segmentSimilar_,
                 currentScanObject->similarFlag_);
}

std::shared_ptr<Scan> Scan::op_Subtraction(const std::shared_ptr<Scan>& currentScanObject,
                                           const std::shared_ptr<Scan>& inputScan) {
  if (!currentScanObject) throw ArgumentNullException("currentScan");
  if (!inputScan) throw ArgumentNullException("toMerge");
  return Combine(currentScanObject, inputScan, true, currentScanObject->segmentSimilar_,
                 currentScanObject->similarFlag_);
}

std::shared_ptr<Scan> Scan::op_Division(const std::shared_ptr<Scan>& inputScan, double size) {
  if (!inputScan) return inputScan;
  const auto& segments = inputScan->SegmentedScan();
  if (segments && segments->Intensities() && !segments->Intensities()->empty()) {
    auto divided = CopySharedArray(segments->Intensities());
    for (double& v : *divided) v /= size;
    auto copy = segments->Clone();
    copy->SetIntensities(std::move(divided));
    copy->SetPositionCount(segments->PositionCount());
    inputScan->SetSegmentedScan(std::move(copy));
  }
  if (const auto& stats = inputScan->ScanStatistics()) {
    auto copy = std::make_shared<Business::ScanStatistics>(*stats);
    copy->SetBasePeakIntensity(stats->BasePeakIntensity() / size);
    copy->SetTIC(stats->TIC() / size);
    inputScan->SetScanStatistics(std::move(copy));
  }
  const auto& stream = inputScan->CentroidScan();
  if (stream && stream->Length() > 0) {
    const double factor = 1.0 / size;
    const auto count = static_cast<std::size_t>(stream->Length());
    auto scaled = [count, factor](const SharedArray<double>& array) {
      auto copy = CopySharedArray(array);
      if (copy) {
        for (std::size_t i = 0; i < count && i < copy->size(); ++i) (*copy)[i] *= factor;
      }
      return copy;
    };
    auto copy = stream->DeepClone();
    copy->SetIntensities(scaled(stream->Intensities()));
    copy->SetNoises(scaled(stream->Noises()));
    copy->SetBaselines(scaled(stream->Baselines()));
    inputScan->SetCentroidScan(std::move(copy));
  }
  return inputScan;
}

}  // namespace VelmorPexton::Corvane::Data::Business
