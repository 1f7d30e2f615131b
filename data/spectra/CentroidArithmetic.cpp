// Combining centroid streams: the mass windows that decide whether two centroids are one
// peak, the puts that fold a centroid into the previous output, and the stream, FT centroid
// and statistics combinations.
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Exceptions.h"
#include "data/core/CommonData.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SpectrumMergeMath.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {
using namespace SpectrumMergeMath;

// A scan without statistics is classified as packet type 0 instead of failing on the missing
// object.
bool IsProfile(const Scan& scan) {
  return CommonData::IsProfileScan(scan.ScanStatistics() ? scan.ScanStatistics()->PacketType() : 0);
}

// Index -1 marks a side with no centroid left and reads as 0.0 here, so callers need not test for
// it first.
double At(const SharedArray<double>& array, std::int32_t index) {
  return index < 0 ? 0.0 : SharedArrayAt(array, static_cast<std::size_t>(index));
}

std::size_t Index(std::int32_t index) { return static_cast<std::size_t>(index); }

// The window of two centroids at these masses (Scan::CalculateMassFuzz); the walks read their
// masses once and call this at every step.
double PairMassFuzz(const Scan& scan, double leftMass, double rightMass, double toleranceFactor, bool isVortaneData,
                    bool processSegments) {
  // The smaller mass sets the window, which makes it the same whichever stream holds which
  // centroid. For masses 400 and 401 the formulas below see 400.
  const double mass = std::min(leftMass, rightMass);
  return processSegments ? Scan::CalculateMassFuzzForCentroidPeak(mass, toleranceFactor, scan.MassResolution(),
                                                                  isVortaneData, scan.ToleranceUnit())
                         : Scan::CalculateMassFuzzForProfilePeak(mass, toleranceFactor, scan.MassResolution(),
                                                                 isVortaneData, scan.ToleranceUnit());
}

// Writable views of an output stream's arrays (created by CreateCentroidStream, so all seven
// exist with Length elements).
struct StreamSlots {
  // Binds references to the vectors the stream holds now. A view must not be used after the stream
  // gets other arrays or is resized, which is why trimming comes after the walk.
  explicit StreamSlots(CentroidStream& stream)
      : masses(*stream.Masses()),
        intensities(*stream.Intensities()),
        resolutions(*stream.Resolutions()),
        baselines(*stream.Baselines()),
        noises(*stream.Noises()),
        charges(*stream.Charges()),
        flags(*stream.Flags()) {}
  std::vector<double>& masses;
  std::vector<double>& intensities;
  std::vector<double>& resolutions;
  std::vector<double>& baselines;
  std::vector<double>& noises;
  std::vector<double>& charges;
  std::vector<PeakOptions>& flags;

  void Clear(std::size_t o) {
    // A slot that is given up is used again by the next centroid. Old values must go, because a
    // subtracting put does not write flags or charge and a put without signal writes nothing.
    masses[o] = intensities[o] = resolutions[o] = baselines[o] = noises[o] = charges[o] = 0.0;
    flags[o] = PeakOptions::None;
  }
};

// Read-only views of an input stream's arrays, taken once per walk: each accessor hands out a
// shared array, whose count would otherwise be raised and dropped for every field of every
// centroid.
struct StreamView {
  // Dereferences all seven arrays at once, so each must exist even when the stream has no
  // centroids.
  explicit StreamView(const CentroidStream& stream)
      : masses(*stream.Masses()),
        intensities(*stream.Intensities()),
        resolutions(*stream.Resolutions()),
        baselines(*stream.Baselines()),
        noises(*stream.Noises()),
        charges(*stream.Charges()),
        flags(*stream.Flags()) {}
  const std::vector<double>& masses;
  const std::vector<double>& intensities;
  const std::vector<double>& resolutions;
  const std::vector<double>& baselines;
  const std::vector<double>& noises;
  const std::vector<double>& charges;
  const std::vector<PeakOptions>& flags;
};

// Folds centroid `p` of `input` into output slot `o`: weighted mean mass, intensity added
// (or subtracted), flags joined, charge kept only when both agree.
void FoldCentroid(StreamSlots& out, std::size_t o, const StreamView& input, std::size_t p, bool subtract) {
  const double intensity = input.intensities[p];
  if (!HasSignal(intensity)) return;
  // Must come before the intensity is changed, since the old output intensity is the weight of the
  // old mass. The input weight is passed unsigned, so a subtracted centroid also takes part in the
  // mean.
  out.masses[o] = WeightedMean(out.masses[o], out.intensities[o], input.masses[p], intensity);
  out.intensities[o] += subtract ? -intensity : intensity;
  out.flags[o] = out.flags[o] | input.flags[p];
  // Once cleared, the charge stays 0: slot charge 2 folded with 3 becomes 0, and a later centroid
  // of charge 2 differs from 0 again. Baseline, noise and resolution stay those of the centroid
  // that opened the slot.
  if (out.charges[o] != input.charges[p]) out.charges[o] = 0.0;
}

// Returns true when the centroid went into the previous slot. In that case outputIndex has been
// moved back to that slot; in all cases it names the slot to inspect, and the caller decides
// whether to advance it.
bool PutOrFold(std::int32_t& outputIndex, StreamSlots& out, const StreamView& input, std::int32_t position,
               double massFuzz, bool subtract) {
  const std::size_t p = Index(position);
  const double intensity = input.intensities[p];
  if (!HasSignal(intensity)) return false;
  // Example: the last output mass is 500.000, the new one 500.003 and the window 0.005. As 0.005 >
  // 0.003, slot 5 is not opened and the centroid folds into slot 4. A distance equal to the window
  // opens a new slot.
  if (outputIndex > 0 && massFuzz > input.masses[p] - out.masses[Index(outputIndex - 1)]) {
    --outputIndex;
    FoldCentroid(out, Index(outputIndex), input, p, subtract);
    return true;
  }
  const std::size_t o = Index(outputIndex);
  // A background centroid with nothing to be subtracted from gets intensity 0, so the walk clears
  // the slot and reuses it.
  out.intensities[o] = subtract ? 0.0 : intensity;
  out.baselines[o] = input.baselines[p];
  out.masses[o] = input.masses[p];
  out.noises[o] = input.noises[p];
  out.resolutions[o] = input.resolutions[p];
  if (!subtract) {
    // The centroid keeps its own flags and charge; a fold then joins them.
    out.flags[o] = input.flags[p];
    out.charges[o] = input.charges[p];
  }
  return false;
}

// For single puts through PutLabel and SubLabel. It builds both views on every call, whereas
// WalkStreams builds them once and uses the other overload.
bool PutOrFold(std::int32_t& outputIndex, CentroidStream& output, const CentroidStream& input, std::int32_t position,
               double massFuzz, bool subtract) {
  StreamSlots out(output);
  return PutOrFold(outputIndex, out, StreamView(input), position, massFuzz, subtract);
}

// One pass over two validated streams in mass order. `window(j, i)` is asked with both
// indexes when both streams have centroids left, with -1 for the side that is used up.
// Returns the number of used output slots; `segmentStep` sees each slot before it settles.
struct StreamWalk {
  bool subtract = false;
  std::function<double(std::int32_t, std::int32_t)> window;
  // Called after each step with the slot, which centroids it used, whether a right centroid
  // was folded in as a match and whether the put folded into the previous slot.
  std::function<void(std::int32_t slot, bool leftPut, std::int32_t j, bool rightUsed, std::int32_t i,
                     bool rightFolded, bool putFolded)>
      segmentStep;
};

// Merges two mass-sorted streams like a merge sort, joining centroids whose masses lie within the
// window. The output needs left plus right length in slots: every step consumes at least one
// centroid and fills at most one slot.
std::int32_t WalkStreams(const CentroidStream& left, const CentroidStream& right, CentroidStream& output,
                         const StreamWalk& walk) {
  const std::int32_t nL = left.Length();
  const std::int32_t nR = right.Length();
  StreamSlots out(output);
  const StreamView l(left), r(right);
  std::int32_t j = 0;
  std::int32_t i = 0;
  std::int32_t o = 0;
  while (j < nL || i < nR) {
    bool leftPut = false;
    bool rightUsed = false;
    bool matched = false;
    bool putFolded = false;
    // The puts below advance j and i, so the indexes are saved for segmentStep, which needs the
    // centroids just used.
    const std::int32_t usedJ = j;
    const std::int32_t usedI = i;
    if (j < nL && i < nR) {
      const double w = Window(walk.window(j, i));
      const double diff = l.masses[Index(j)] - r.masses[Index(i)];
      // The left centroid lies below the right one by more than the window, so it is written alone
      // and the right one waits. With masses 500.000 and 500.004 and a window of 0.005, neither
      // this test nor the next holds, and the two are matched.
      if (diff < -w) {
        putFolded = PutOrFold(o, out, l, j++, w, false);
        leftPut = true;
      } else if (diff > w) {
        putFolded = PutOrFold(o, out, r, i++, w, walk.subtract);
        rightUsed = true;
      } else {
        putFolded = PutOrFold(o, out, l, j++, w, false);
        // After the put, o names the slot the left centroid went to, be it new or the previous
        // one, so the right centroid lands in the same place. If the left one had no signal, the
        // fold starts from an empty slot.
        FoldCentroid(out, Index(o), r, Index(i++), walk.subtract);
        leftPut = rightUsed = matched = true;
      }
    } else if (i < nR) {
      const double w = Window(walk.window(-1, i));
      putFolded = PutOrFold(o, out, r, i, w, walk.subtract);
      ++i;
      rightUsed = true;
    } else {
      const double w = Window(walk.window(j, -1));
      putFolded = PutOrFold(o, out, l, j, w, false);
      ++j;
      leftPut = true;
    }
    // Has to run before the slot is clamped, cleared or passed over: the callback then sees the
    // raw result of the subtraction and the index the step worked on.
    if (walk.segmentStep) walk.segmentStep(o, leftPut, usedJ, rightUsed, usedI, matched, putFolded);
    const std::size_t slot = Index(o);
    // A background stronger than the signal ends at 0, not below: 20 minus 30 is stored as 0 and
    // the slot is dropped by the next test.
    if (walk.subtract && out.intensities[slot] < 0.0) out.intensities[slot] = 0.0;
    // Advancing also undoes the step back of a fold: from 5 to 4 and to 5 again. If a subtraction
    // empties slot 4, the index stays at 4 and the next centroid takes it over, so the output has
    // no gaps.
    if (out.intensities[slot] > 0.0) {
      ++o;
    } else {
      out.Clear(slot);
    }
  }
  return o;
}

}  // namespace

// The window comes from the scan's tolerance when it has a unit: 10 ppm at mass 500 gives 0.005,
// and 5 mmu gives 0.005 at any mass. In the default case it grows with the mass by
// toleranceFactor, which the two unit cases ignore.
double Scan::CalculateMassFuzzForCentroidPeak(double mass, double toleranceFactor, double previouMassFuzz,
                                              bool isVortaneData, Data::ToleranceMode tolUnit) {
  switch (tolUnit) {
    case Data::ToleranceMode::Ppm: return mass * 1e-6 * previouMassFuzz;
    case Data::ToleranceMode::Mmu: return previouMassFuzz * 0.001;
    default: return isVortaneData ? std::pow(mass, 1.5) * toleranceFactor : mass * mass * toleranceFactor;
  }
}

// Unlike the centroid formula, the tolerance can widen the window here but not push it below mass²
// times the factor. At mass 500 with factor 4e-8 that floor is 0.01, so 10 ppm, or 0.005, has no
// effect, while 30 ppm gives 0.015.
double Scan::CalculateMassFuzzForProfilePeak(double mass, double toleranceFactor, double defaultMassFuzz,
                                             bool isVortaneData, Data::ToleranceMode tolUnit) {
  const double w = mass * mass * toleranceFactor;
  switch (tolUnit) {
    case Data::ToleranceMode::Ppm: return std::max(w, defaultMassFuzz * mass * 1e-6);
    case Data::ToleranceMode::Mmu: return std::max(w, defaultMassFuzz * 0.001);
    default: return isVortaneData ? std::pow(mass, 1.5) * toleranceFactor : w;
  }
}

// Both iterators should point at centroids. A negative one reads as mass 0, which then becomes the
// smaller mass that sets the window.
double Scan::CalculateMassFuzz(const Scan& currentScan, const CentroidStream& leftCentroid,
                               const CentroidStream& rightCentroid, double toleranceFactor, bool isVortaneData,
                               std::int32_t leftIterator, std::int32_t rightIterator, bool processSegments) {
  return PairMassFuzz(currentScan, At(leftCentroid.Masses(), leftIterator), At(rightCentroid.Masses(), rightIterator),
                      toleranceFactor, isVortaneData, processSegments);
}

// Chosen so that the default window at this mass is half the peak width. Resolution 50000 at mass
// 500 gives 0.5 / 25000000 = 2e-8, and 500² times 2e-8 is 0.005, half of 500 / 50000. The other
// branch does the same for the power 1.5. Zero resolution or mass gives infinity, which
// CalculateToleranceFactor rejects.
double Scan::CalculateToleranceFactorForLabels(const CentroidStream& stream, std::int32_t position,
                                               bool isVortaneData) {
  const double resolution = At(stream.Resolutions(), position);
  const double mass = At(stream.Masses(), position);
  return isVortaneData ? 0.5 / (resolution * std::sqrt(mass)) : 0.5 / (resolution * mass);
}

// Bisects to the two neighbours around baseMass and returns the more intense one, so masses must
// ascend. For masses 100, 200, 300, 400 and baseMass 300 the search ends between indexes 1 and 2,
// and the intensities decide.
std::int32_t Scan::SearchBasePeakIndex(double baseMass, const CentroidStream& centroidStream, std::int32_t peaks) {
  // Never past the arrays the stream really holds.
  const auto held = static_cast<std::int32_t>(
      std::min(SharedArraySize(centroidStream.Masses()), SharedArraySize(centroidStream.Intensities())));
  peaks = std::min(peaks, held);
  std::int32_t lo = 0;
  std::int32_t hi = peaks - 1;
  if (peaks > 2) {
    while (hi > lo + 1) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (baseMass > (*centroidStream.Masses())[Index(mid)]) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
  }
  // With one centroid or none there is no pair to compare. Index 0 is returned even for an empty
  // stream, so callers must check the count themselves.
  if (lo >= peaks - 1) return 0;
  const auto& intensities = *centroidStream.Intensities();
  // Equal intensities select the upper neighbour.
  return intensities[Index(lo)] > intensities[Index(lo + 1)] ? lo : lo + 1;
}

// The result is inverted: false means a factor was found, true means none was. On true,
// toleranceFactor keeps the value it had, which lets GetToleranceFactor try the next stream.
bool Scan::CalculateToleranceFactor(std::int32_t centroidCount, const CentroidStream& centroidStream, double baseMass,
                                    double& toleranceFactor, bool isVortaneData) {
  const auto& resolutions = centroidStream.Resolutions();
  // The first resolution stands for the whole array: if it is not above 0, the stream is treated
  // as having no resolutions. The negated comparison also catches NaN.
  if (centroidCount <= 0 || !resolutions || resolutions->empty() || !((*resolutions)[0] > 0.0)) return true;
  const std::int32_t index = SearchBasePeakIndex(baseMass, centroidStream, centroidCount);
  const double factor = CalculateToleranceFactorForLabels(centroidStream, index, isVortaneData);
  // A base peak without resolution or mass gives no usable factor (it would be infinite).
  if (!std::isfinite(factor) || !(factor > 0.0)) return true;
  toleranceFactor = factor;
  return false;
}

// Tries the right stream first, then the left, and falls back to the default factor, so
// toleranceFactor is set on every path. With resolutions in both streams, the right one decides.
void Scan::GetToleranceFactor(const Scan& /*currentScan*/, const Scan& /*rightScan*/,
                              const CentroidStream& leftCentroid, const CentroidStream& rightCentroid,
                              std::int32_t rightCentroidCount, double& toleranceFactor, bool isVortaneData,
                              std::int32_t leftCentroidCount) {
  if (!CalculateToleranceFactor(rightCentroidCount, rightCentroid, rightCentroid.BasePeakMass(), toleranceFactor,
                                isVortaneData)) {
    return;
  }
  if (!CalculateToleranceFactor(leftCentroidCount, leftCentroid, leftCentroid.BasePeakMass(), toleranceFactor,
                                isVortaneData)) {
    return;
  }
  toleranceFactor = CalculateDefaultToleranceFactor(isVortaneData);
}

// Window for the plain stream combination, at the mass of one centroid. resolutionFactor is 1 /
// resolution, or 1.0 if there is none to use.
double Scan::ConvertCentroidStreamTolerance(const Scan& currentScan, const CentroidStream& centroidStream,
                                            std::int32_t counter, bool usePeakWidthAsMassFuzz,
                                            double resolutionFactor) {
  const double m = At(centroidStream.Masses(), counter);
  const double tolerance = currentScan.MassResolution();
  double t = 0.0;
  switch (currentScan.ToleranceUnit()) {
    case Data::ToleranceMode::Ppm: t = m * 1e-6 * tolerance; break;
    case Data::ToleranceMode::Mmu: t = tolerance * 0.001; break;
    // Without a unit the tolerance is a mass width, capped by the mass: at mass 500 and resolution
    // 1000 the cap is 0.025, so a tolerance of 0.5 is cut to 0.025. This returns at once, so
    // usePeakWidthAsMassFuzz has no effect here.
    default: return std::min(tolerance, m * 0.05 * resolutionFactor);
  }
  if (usePeakWidthAsMassFuzz) {
    // Half the peak width can widen a narrow window: at mass 500, 5 ppm gives 0.0025, but
    // resolution 50000 gives 0.005, which is taken. A window already wider than that is kept.
    const double w = m * 0.5 * resolutionFactor;
    if (tolerance > w && w > t) t = w;
  }
  return t;
}

// The fold result is dropped, so callers learn of a fold from outputIndex having gone down by one.
// The index is not advanced past a slot that was filled; that is the caller's part.
void Scan::PutLabel(std::int32_t& outputIndex, CentroidStream& outPut, const CentroidStream& input,
                    std::int32_t position, double massFuzz) {
  PutOrFold(outputIndex, outPut, input, position, massFuzz, false);
}

// Stores the plain difference. Clamping at 0 and giving up empty slots happen in WalkStreams, not
// here, so a fold can leave a negative intensity.
void Scan::SubLabel(std::int32_t& outputIndex, CentroidStream& outPut, const CentroidStream& input,
                    std::int32_t position, double massFuzz) {
  PutOrFold(outputIndex, outPut, input, position, massFuzz, true);
}

// The size is an upper bound, usually both inputs together, and Length starts at that bound. After
// filling, RemoveZeros must cut the stream to the used slots. A negative size gives an empty
// stream.
std::shared_ptr<CentroidStream> Scan::CreateCentroidStream(std::int32_t size, std::int32_t scanNumber) {
  const auto count = static_cast<std::size_t>(std::max(size, 0));
  auto stream = std::make_shared<CentroidStream>();
  stream->SetMasses(MakeZeroedArray<double>(count));
  stream->SetIntensities(MakeZeroedArray<double>(count));
  stream->SetResolutions(MakeZeroedArray<double>(count));
  stream->SetBaselines(MakeZeroedArray<double>(count));
  stream->SetNoises(MakeZeroedArray<double>(count));
  stream->SetCharges(MakeZeroedArray<double>(count));
  stream->SetFlags(MakeZeroedArray<PeakOptions>(count));
  stream->SetCoefficients(MakeSharedArray<double>());
  stream->SetLength(static_cast<std::int32_t>(count));
  stream->SetScanNumber(scanNumber);
  return stream;
}

// Segment sizes start empty and no ranges are set; the caller supplies both once the number of
// used points is known.
std::shared_ptr<Business::SegmentedScan> Scan::CreateSegmentedScan(std::int32_t size) {
  const auto count = static_cast<std::size_t>(std::max(size, 0));
  auto scan = std::make_shared<Business::SegmentedScan>();
  scan->SetPositions(MakeZeroedArray<double>(count));
  scan->SetIntensities(MakeZeroedArray<double>(count));
  scan->SetFlags(MakeZeroedArray<PeakOptions>(count));
  scan->SetSegmentSizes(MakeSharedArray<std::int32_t>());
  return scan;
}

void Scan::RemoveZeros(CentroidStream& stream, std::int32_t newSize) {
  if (stream.Length() != newSize) stream.Resize(newSize);
}

void Scan::RemoveZeros(Business::SegmentedScan& scan, std::int32_t newSize) {
  // Arrays that already have the right length need no resize, but the position count still has to
  // be set, since CreateSegmentedScan does not do it.
  if (SharedArraySize(scan.Positions()) == static_cast<std::size_t>(std::max(newSize, 0)) && newSize >= 0) {
    scan.SetPositionCount(newSize);
  } else {
    scan.Resize(newSize);
  }
}

// Throws on null before the stream is touched, so callers can dereference it afterwards.
void Scan::ValidateCentroidScan(const CentroidStream* stream) {
  if (!stream) throw InvalidOperationException("CentroidStream object should not be null");
  stream->Validate();
}

// Starts from a copy of the left statistics, so the scan's own object is not changed. If either
// side has none, the copy or a blank object is returned as it is, without the peak count and base
// peak passed in.
std::shared_ptr<Business::ScanStatistics> Scan::GetSumIndex(const Scan& currentScan, const Scan& rightScan,
                                                  std::int32_t outputPeakCount, double baseHeight, double baseMass) {
  auto stats = currentScan.ScanStatistics() ? std::make_shared<Business::ScanStatistics>(*currentScan.ScanStatistics())
                                            : std::make_shared<Business::ScanStatistics>();
  if (currentScan.ScanStatistics() && rightScan.ScanStatistics()) {
    const auto& right = *rightScan.ScanStatistics();
    stats->SetLowMass(std::min(stats->LowMass(), right.LowMass()));
    stats->SetHighMass(std::max(stats->HighMass(), right.HighMass()));
    stats->SetPacketCount(outputPeakCount);
    stats->SetTIC(stats->TIC() + right.TIC());
    stats->SetBasePeakIntensity(baseHeight);
    stats->SetBasePeakMass(baseMass);
  }
  return stats;
}

std::shared_ptr<Business::ScanStatistics> Scan::GetSubtractedIndex(const Scan& currentScan, const Scan& rightScan,
                                                         std::int32_t outputPeakCount, double baseHeight,
                                                         double baseMass) {
  auto stats = GetSumIndex(currentScan, rightScan, outputPeakCount, baseHeight, baseMass);
  if (currentScan.ScanStatistics() && rightScan.ScanStatistics()) {
    // Replaces the sum that GetSumIndex stored. The left TIC is read from the scan again because
    // the one in stats already includes the right scan.
    stats->SetTIC(currentScan.ScanStatistics()->TIC() - rightScan.ScanStatistics()->TIC());
  }
  return stats;
}

namespace {

// The stream combination shared by AddCentroids and SubCentroids: the windows of
// ConvertCentroidStreamTolerance at the smaller mass, resolution factor from the right
// centroid. The result holds only the used slots: zero slots left behind would break the
// ascending masses that the range queries bisect.
std::shared_ptr<CentroidStream> CombineStreams(const Scan& currentScan, const Scan& inputScan, bool subtract) {
  // Both streams are checked before they are dereferenced, and the new stream is set by the
  // callers, so a failing check leaves the scan as it was.
  Scan::ValidateCentroidScan(currentScan.CentroidScan().get());
  Scan::ValidateCentroidScan(inputScan.CentroidScan().get());
  const CentroidStream& left = *currentScan.CentroidScan();
  const CentroidStream& right = *inputScan.CentroidScan();
  auto output = Scan::CreateCentroidStream(left.Length() + right.Length(), left.ScanNumber());
  // Peak widths may widen the window if both scans are profile scans; one centroid scan is enough
  // to rule that out.
  const bool usePeakWidth = IsProfile(currentScan) && IsProfile(inputScan);
  // Turns the right centroid's resolution into a relative peak width, such as 50000 into 0.00002.
  // A value of 1 or less, including a missing 0, becomes 1.0, which avoids a division by zero.
  auto resolutionFactor = [&right](std::int32_t i) {
    const double resolution = At(right.Resolutions(), i);
    return resolution > 1.0 ? 1.0 / resolution : 1.0;
  };
  StreamWalk walk;
  walk.subtract = subtract;
  walk.window = [&](std::int32_t j, std::int32_t i) {
    if (j >= 0 && i >= 0) {
      const bool leftSmaller = (*left.Masses())[Index(j)] < (*right.Masses())[Index(i)];
      return leftSmaller
                 ? Scan::ConvertCentroidStreamTolerance(currentScan, left, j, usePeakWidth, resolutionFactor(i))
                 : Scan::ConvertCentroidStreamTolerance(currentScan, right, i, usePeakWidth, resolutionFactor(i));
    }
    if (i >= 0) return Scan::ConvertCentroidStreamTolerance(currentScan, right, i, usePeakWidth, resolutionFactor(i));
    // No right centroid is left to supply a resolution, so the neutral factor 1.0 is used.
    return Scan::ConvertCentroidStreamTolerance(currentScan, left, j, usePeakWidth, 1.0);
  };
  const std::int32_t used = WalkStreams(left, right, *output, walk);
  if (subtract) {
    for (std::size_t o = 0; o < Index(used); ++o) (*output->Resolutions())[o] = 0.0;
  }
  Scan::RemoveZeros(*output, used);
  return output;
}

}  // namespace

// The combined stream is complete before it replaces the old one, which the walk still reads until
// then.
void Scan::AddCentroids(Scan& currentScan, const Scan& inputScan) {
  currentScan.SetCentroidScan(CombineStreams(currentScan, inputScan, false));
}

// Pairs the streams as AddCentroids does: a background centroid within the window of a
// foreground one is subtracted from it, one that is not is written with intensity 0 and so
// takes no slot; what falls to 0 or below leaves the result, and the resolutions of the
// remaining centroids are cleared, as for FT centroid scans.
void Scan::SubCentroids(Scan& currentScan, const Scan& inputScan) {
  currentScan.SetCentroidScan(CombineStreams(currentScan, inputScan, true));
}


// Adds the right scan into the left one and returns the same object. The centroid streams are
// merged in either case. The point data take one of two ways: profile data go through AddSegments
// before the streams are merged, centroid lists are merged at the end with statistics of their
// own.
std::shared_ptr<Scan> Scan::AddFtCentroidData(const std::shared_ptr<Scan>& currentScan, const Scan& rightScan) {
  if (!currentScan) throw ArgumentNullException("currentScan");
  ValidateCentroidScan(currentScan->CentroidScan().get());
  ValidateCentroidScan(rightScan.CentroidScan().get());
  ValidateSegmentedScan(*currentScan);
  ValidateSegmentedScan(rightScan);
  // The streams are held here: the profile combination below gives the left scan new parts.
  const std::shared_ptr<CentroidStream> left = currentScan->CentroidScan();
  const std::shared_ptr<CentroidStream> right = rightScan.CentroidScan();
  const bool centroidData = currentScan->ScanStatistics() && currentScan->ScanStatistics()->IsCentroidScan();
  auto output = CreateCentroidStream(left->Length() + right->Length(), left->ScanNumber());
  const std::shared_ptr<Business::SegmentedScan> leftSegments = currentScan->SegmentedScan();
  const std::shared_ptr<Business::SegmentedScan> rightSegments = rightScan.SegmentedScan();
  if (!centroidData) {
    // FT profile data: the first segment is combined as similar profile data.
    if (currentScan->segmentSimilar_.empty()) currentScan->segmentSimilar_.assign(1, false);
    currentScan->segmentSimilar_[0] = true;
    AddSegments(false, currentScan, rightScan, false);
  }
  double factor = CalculateDefaultToleranceFactor(false);
  // The stream lengths pass as right, then left, matching the order in which the streams are
  // tried. The default assigned above is replaced here in any case.
  GetToleranceFactor(*currentScan, rightScan, *left, *right, right->Length(), factor, false, left->Length());
  const double tolerance = currentScan->MassResolution();
  const Data::ToleranceMode unit = currentScan->ToleranceUnit();
  // Masses read once: the walk asks for a window at every step, and a running sum grows with
  // every scan added to it.
  const SharedArray<double> leftMasses = left->Masses(), rightMasses = right->Masses();
  StreamWalk walk;
  walk.window = [&](std::int32_t j, std::int32_t i) {
    if (j >= 0 && i >= 0)
      return PairMassFuzz(*currentScan, At(leftMasses, j), At(rightMasses, i), factor, false, centroidData);
    // With one stream used up there is no pair, so the window is taken at the remaining centroid's
    // mass. Passing -1 to PairMassFuzz would read as mass 0 and make that the smaller mass.
    const double mass = i >= 0 ? At(rightMasses, i) : At(leftMasses, j);
    return CalculateMassFuzzForCentroidPeak(mass, factor, tolerance, false, unit);
  };
  const std::int32_t used = WalkStreams(*left, *right, *output, walk);
  RemoveZeros(*output, used);
  currentScan->SetCentroidScan(output);
  // For profile data the points were already combined by AddSegments, and the list merge below
  // would treat them as centroids.
  if (!centroidData) return currentScan;

  // The segmented centroid lists: one pass under the centroid-peak window.
  const Business::SegmentedScan empty;
  const Business::SegmentedScan& l = leftSegments ? *leftSegments : empty;
  const Business::SegmentedScan& r = rightSegments ? *rightSegments : empty;
  const std::size_t nL = UsablePoints(l);
  const std::size_t nR = UsablePoints(r);
  auto segments = CreateSegmentedScan(static_cast<std::int32_t>(nL + nR));
  std::vector<double>& op = *segments->Positions();
  std::vector<double>& oi = *segments->Intensities();
  const std::vector<double>* lp = &Values(l.Positions());
  const std::vector<double>* li = &Values(l.Intensities());
  const std::vector<double>* rp = &Values(r.Positions());
  const std::vector<double>* ri = &Values(r.Intensities());
  std::size_t j = 0;
  std::size_t k = 0;
  std::size_t o = 0;
  double baseHeight = 0.0;
  double baseMass = 0.0;
  // Same rule as PutOrFold, for bare position and intensity pairs: join the last point if it is
  // closer than the window, else fill slot o. A point without signal leaves the slot untouched.
  auto put = [&](double position, double intensity, double window) {
    if (!HasSignal(intensity)) return;
    if (o > 0 && window > position - op[o - 1]) {
      --o;
      op[o] = WeightedMean(op[o], oi[o], position, intensity);
      oi[o] += intensity;
    } else {
      op[o] = position;
      oi[o] = intensity;
    }
  };
  // Always works on slot o, so it has to follow the put of the matching left point directly,
  // before o is advanced.
  auto fold = [&](double position, double intensity) {
    if (!HasSignal(intensity)) return;
    op[o] = WeightedMean(op[o], oi[o], position, intensity);
    oi[o] += intensity;
  };
  auto windowAt = [&](double mass) {
    return Window(CalculateMassFuzzForCentroidPeak(mass, factor, tolerance, false, unit));
  };
  while (j < nL || k < nR) {
    if (j < nL && k < nR) {
      // The left point's mass sets the window here, not the smaller of the two as in the stream
      // walk.
      const double w = windowAt((*lp)[j]);
      const double diff = (*lp)[j] - (*rp)[k];
      if (diff < -w) {
        put((*lp)[j], (*li)[j], w);
        ++j;
      } else if (diff > w) {
        put((*rp)[k], (*ri)[k], w);
        ++k;
      } else {
        put((*lp)[j], (*li)[j], w);
        fold((*rp)[k], (*ri)[k]);
        ++j;
        ++k;
      }
    } else if (j < nL) {
      put((*lp)[j], (*li)[j], windowAt((*lp)[j]));
      ++j;
    } else {
      put((*rp)[k], (*ri)[k], windowAt((*rp)[k]));
      ++k;
    }
    // Checked after every step, so sums count: a point of 60 that takes in one of 50 is compared
    // as 110. On a tie the earlier point remains the base peak.
    if (oi[o] > baseHeight) {
      baseHeight = oi[o];
      baseMass = op[o];
    }
    // An empty slot is kept for the next point, and after a put into the previous slot this brings
    // the index back.
    if (oi[o] > 0.0) {
      ++o;
    } else {
      op[o] = oi[o] = 0.0;
    }
  }
  const auto count = static_cast<std::int32_t>(o);
  // The merged points form one segment, whatever the inputs had, and its size must equal the
  // number of points kept.
  segments->SetSegmentSizes(MakeSharedArray<std::int32_t>({count}));
  segments->SetRanges(MakeSharedArray<Range>(std::vector<Range>{RangeAt(l, 0)}));
  RemoveZeros(*segments, count);
  currentScan->SetSegmentedScan(std::move(segments));
  // GetSumIndex still reads the left scan's old statistics here, so its TIC is added once.
  currentScan->SetScanStatistics(GetSumIndex(*currentScan, rightScan, count, baseHeight, baseMass));
  return currentScan;
}

// Subtracts the right scan from the left one, keeping stream and point list in step: a single walk
// over the streams decides the slots, and segmentStep repeats each decision on the points with the
// same indexes. The left scan is changed at the very end.
std::shared_ptr<Scan> Scan::SubFTCentroidData(const std::shared_ptr<Scan>& currentScan, const Scan& rightScan) {
  if (!currentScan) throw ArgumentNullException("currentScan");
  ValidateCentroidScan(currentScan->CentroidScan().get());
  ValidateCentroidScan(rightScan.CentroidScan().get());
  ValidateSegmentedScan(*currentScan);
  ValidateSegmentedScan(rightScan);
  // These references point into parts the scan owns, so the scan must keep them until the walk and
  // the trimming are over.
  const CentroidStream& left = *currentScan->CentroidScan();
  const CentroidStream& right = *rightScan.CentroidScan();
  const Business::SegmentedScan empty;
  const Business::SegmentedScan& l = currentScan->SegmentedScan() ? *currentScan->SegmentedScan() : empty;
  const Business::SegmentedScan& r = rightScan.SegmentedScan() ? *rightScan.SegmentedScan() : empty;
  // The segmented lists are walked with the stream's indexes, so they must hold at least as
  // many points; checked before anything changes.
  if (UsablePoints(l) < Index(left.Length()) || UsablePoints(r) < Index(right.Length())) {
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  double factor = CalculateDefaultToleranceFactor(false);
  GetToleranceFactor(*currentScan, rightScan, left, right, right.Length(), factor, false, left.Length());
  const double tolerance = currentScan->MassResolution();
  const Data::ToleranceMode unit = currentScan->ToleranceUnit();
  auto output = CreateCentroidStream(left.Length() + right.Length(), left.ScanNumber());
  auto segments = CreateSegmentedScan(static_cast<std::int32_t>(UsablePoints(l) + UsablePoints(r)));
  std::vector<double>& op = *segments->Positions();
  std::vector<double>& oi = *segments->Intensities();
  const std::vector<double>& lp = Values(l.Positions());
  const std::vector<double>& li = Values(l.Intensities());
  const std::vector<double>& rp = Values(r.Positions());
  const std::vector<double>& ri = Values(r.Intensities());
  double baseHeight = 0.0;
  double baseMass = 0.0;
  StreamWalk walk;
  walk.subtract = true;
  const SharedArray<double> leftMasses = left.Masses(), rightMasses = right.Masses();
  walk.window = [&](std::int32_t j, std::int32_t i) {
    if (j >= 0 && i >= 0)
      return PairMassFuzz(*currentScan, At(leftMasses, j), At(rightMasses, i), factor, false, false);
    const double mass = i >= 0 ? At(rightMasses, i) : At(leftMasses, j);
    return CalculateMassFuzzForCentroidPeak(mass, factor, tolerance, false, unit);
  };
  // A second view of the vectors WalkStreams writes to, which lets the callback see a slot's
  // intensity before it is clamped or cleared.
  StreamSlots slots(*output);
  walk.segmentStep = [&](std::int32_t slot, bool leftPut, std::int32_t j, bool rightUsed, std::int32_t i,
                         bool matched, bool putFolded) {
    const std::size_t o = Index(slot);
    const std::size_t jj = Index(j);
    const std::size_t ii = Index(i);
    if (leftPut) {
      // The walk put the left centroid into the previous slot, so its point is added there too;
      // treating it as new would overwrite the point already in that slot.
      if (putFolded) {
        if (HasSignal(li[jj])) {
          op[o] = WeightedMean(op[o], oi[o], lp[jj], li[jj]);
          oi[o] += li[jj];
        }
      } else if (HasSignal(li[jj])) {
        op[o] = lp[jj];
        oi[o] = li[jj];
      }
      // The matched right point goes into the slot its left partner has just reached. The mean is
      // formed first, with the intensity from before the subtraction: 100 less 30 leaves 70, but
      // the weights are 100 and 30.
      if (matched && HasSignal(ri[ii])) {
        op[o] = WeightedMean(op[o], oi[o], rp[ii], ri[ii]);
        oi[o] -= ri[ii];
      }
    } else if (rightUsed && HasSignal(ri[ii])) {
      if (putFolded) {
        op[o] = WeightedMean(op[o], oi[o], rp[ii], ri[ii]);
        oi[o] -= ri[ii];
      } else {
        op[o] = rp[ii];
        // Background with no partner leaves no intensity, like the stream slot it belongs to,
        // which is given up in the same step.
        oi[o] = 0.0;
      }
    }
    if (oi[o] > baseHeight) {
      baseHeight = oi[o];
      baseMass = op[o];
    }
    // A centroid that falls to 0 or below leaves the result together with its point.
    if (!(slots.intensities[o] > 0.0)) op[o] = oi[o] = 0.0;
  };
  // One count for both outputs: stream and point list are cut to it, so index n means the same
  // centroid in each.
  const std::int32_t used = WalkStreams(left, right, *output, walk);
  // The resolutions belonged to the centroids before the subtraction, so those of the used slots
  // are cleared.
  for (std::size_t o = 0; o < Index(used); ++o) (*output->Resolutions())[o] = 0.0;
  RemoveZeros(*output, used);
  segments->SetSegmentSizes(MakeSharedArray<std::int32_t>({used}));
  segments->SetRanges(MakeSharedArray<Range>(std::vector<Range>{RangeAt(l, 0)}));
  RemoveZeros(*segments, used);
  // Built before the scan's statistics are replaced, because both TIC values are read from the
  // originals.
  const auto statistics = GetSubtractedIndex(*currentScan, rightScan, used, baseHeight, baseMass);
  // The three parts are exchanged together after the walk, so an exception during the walk leaves
  // the left scan's parts as they were.
  currentScan->SetCentroidScan(std::move(output));
  currentScan->SetSegmentedScan(std::move(segments));
  currentScan->SetScanStatistics(statistics);
  return currentScan;
}

}  // namespace VelmorPexton::Corvane::Data::Business
