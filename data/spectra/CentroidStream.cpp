/*
 * Holds one scan's centroids as parallel arrays, where index i in the mass, intensity, resolution,
 * baseline, noise, charge and flag arrays describes the same peak. Data comes in through the deep
 * copy, a list of label peaks or the array setters, and goes out as label peaks, sums or maxima
 * over mass ranges, or other scan types. The base peak is found on first request and cached behind
 * a mutex, so code that replaces masses, intensities, resolutions or noises must drop that cache.
 * Range queries rely on the masses being in ascending order.
 */
#include "data/spectra/CentroidStream.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/SimpleScan.h"

namespace VelmorPexton::Corvane::Data::Business {
CentroidStream::CentroidStream(const Interfaces::ICentroidStreamAccess& labelData) { DeepCopyFrom(labelData); }

// Written by hand because a std::mutex member cannot be copied. The cache members are left out of
// the list, so the new object finds its own base peak on first request. Array handles are copied
// as they are, without the CopySharedArray calls that DeepCopyFrom makes. A new data member has to
// be added here as well as in DeepCopyFrom, Clone and PerformEquals.
CentroidStream::CentroidStream(const CentroidStream& other)
    : ISimpleScanAccess(),
      ICentroidStreamAccess(),
      CorvaneDataObject(),
      IChromatogramPointBuilder(),
      IDeepCloneable<CentroidStream>(),
      coefficients_(other.coefficients_),
      baselines_(other.baselines_),
      charges_(other.charges_),
      coefficientsCount_(other.coefficientsCount_),
      flags_(other.flags_),
      intensities_(other.intensities_),
      length_(other.length_),
      masses_(other.masses_),
      noises_(other.noises_),
      resolutions_(other.resolutions_),
      scanNumber_(other.scanNumber_) {}

void CentroidStream::DeepCopyFrom(const Interfaces::ICentroidStreamAccess& that) {
  if (&that == this) return;
  length_ = that.Length();
  // Taken even for an empty source, so that no array of an earlier content survives behind
  // Length 0 and a copy answers "has centroids" exactly as its source does.
  baselines_ = CopySharedArray(that.Baselines());
  charges_ = CopySharedArray(that.Charges());
  flags_ = CopySharedArray(that.Flags());
  intensities_ = CopySharedArray(that.Intensities());
  masses_ = CopySharedArray(that.Masses());
  noises_ = CopySharedArray(that.Noises());
  resolutions_ = CopySharedArray(that.Resolutions());
  const SharedArray<double> coefficients = that.Coefficients();
  // A source without coefficients yields an empty array here, not null.
  coefficients_ = (that.CoefficientsCount() > 0 && coefficients) ? CopySharedArray(coefficients)
                                                                 : MakeSharedArray<double>();
  coefficientsCount_ = that.CoefficientsCount();
  scanNumber_ = that.ScanNumber();
  // The cached peak may describe the content just replaced.
  ForgetBasePeak();
}


std::shared_ptr<CentroidStream> CentroidStream::DeepClone() const {
  auto copy = std::make_shared<CentroidStream>();
  copy->DeepCopyFrom(*this);
  return copy;
}

// Differs from DeepClone in trimming the per-centroid arrays to the stream's length: with a length
// of 3 and arrays of 5 entries, the clone holds 3. The cache needs no reset because the clone is
// new.
std::shared_ptr<CentroidStream> CentroidStream::Clone() const {
  auto copy = std::make_shared<CentroidStream>();
  // A negative length counts as zero, since the cast to an unsigned size would otherwise give a
  // huge count.
  const std::size_t count = static_cast<std::size_t>(std::max(length_, 0));
  // Null arrays stay null in the clone.
  auto leading = [count](const auto& array) { return array ? ResizedCopy(array, count) : nullptr; };
  copy->baselines_ = leading(baselines_);
  copy->charges_ = leading(charges_);
  copy->flags_ = leading(flags_);
  copy->intensities_ = leading(intensities_);
  copy->masses_ = leading(masses_);
  copy->noises_ = leading(noises_);
  copy->resolutions_ = leading(resolutions_);
  // Coefficients are not stored per centroid, so they are copied whole and their count is taken
  // from the copied array.
  copy->coefficients_ = coefficients_ ? CopySharedArray(coefficients_) : MakeSharedArray<double>();
  copy->coefficientsCount_ = SharedArrayCount(copy->coefficients_->size());
  copy->length_ = length_;
  copy->scanNumber_ = scanNumber_;
  return copy;
}

// Installs empty arrays instead of null ones, so Validate passes on a cleared stream. Coefficients
// and scan number are kept.
void CentroidStream::Clear() {
  length_ = 0;
  baselines_ = MakeSharedArray<double>();
  charges_ = MakeSharedArray<double>();
  flags_ = MakeSharedArray<PeakOptions>();
  intensities_ = MakeSharedArray<double>();
  masses_ = MakeSharedArray<double>();
  noises_ = MakeSharedArray<double>();
  resolutions_ = MakeSharedArray<double>();
  ForgetBasePeak();
}

// Gathers one centroid from the parallel arrays. Bounds against the length are the caller's job,
// and signal to noise is not computed here but in GetLabelPeaks.
LabelPeak CentroidStream::PeakAt(std::size_t index) const {
  LabelPeak peak;
  peak.SetMass(SharedArrayAt(masses_, index));
  peak.SetIntensity(SharedArrayAt(intensities_, index));
  peak.SetResolution(SharedArrayAt(resolutions_, index));
  peak.SetBaseline(SharedArrayAt(baselines_, index));
  peak.SetNoise(SharedArrayAt(noises_, index));
  peak.SetCharge(SharedArrayAt(charges_, index));
  peak.SetFlag(SharedArrayAt(flags_, index));
  return peak;
}

std::optional<LabelPeak> CentroidStream::GetLabelPeak(std::int32_t index) const {
  if (length_ <= 0 || index < 0 || index >= length_) return std::nullopt;
  return PeakAt(static_cast<std::size_t>(index));
}

// Returns null, not an empty array, when there are no centroids; GetCentroids turns that into an
// empty vector.
SharedArray<LabelPeak> CentroidStream::GetLabelPeaks() const {
  if (length_ <= 0) return nullptr;
  auto peaks = MakeZeroedArray<LabelPeak>(static_cast<std::size_t>(length_));
  for (std::size_t i = 0; i < peaks->size(); ++i) {
    LabelPeak& peak = (*peaks)[i];
    peak = PeakAt(i);
    // Intensity and noise are both measured above the baseline. Intensity 1100, noise 300 and
    // baseline 100 give 1000 / 200 = 5. An intensity below the baseline counts as zero signal.
    const double signal = std::max(0.0, peak.Intensity() - peak.Baseline());
    const double noise = peak.Noise() - peak.Baseline();
    // When the noise does not rise above the baseline, the bare signal is returned, which avoids
    // dividing by zero or flipping the sign.
    peak.SetSignalToNoise(noise > 0.0 ? signal / noise : signal);
  }
  return peaks;
}

std::vector<std::shared_ptr<Interfaces::ICentroidPeak>> CentroidStream::GetCentroids() const {
  std::vector<std::shared_ptr<Interfaces::ICentroidPeak>> result;
  const SharedArray<LabelPeak> peaks = GetLabelPeaks();
  if (!peaks) return result;
  result.reserve(peaks->size());
  // Each entry is a separate copy, so changing one does not alter the stream.
  for (const LabelPeak& peak : *peaks) result.push_back(std::make_shared<LabelPeak>(peak));
  return result;
}

// An empty list is refused with false and leaves the stream untouched. Signal to noise in the
// given peaks is not stored, as GetLabelPeaks derives it again.
bool CentroidStream::SetLabelPeaks(std::span<const LabelPeak> labelPeaks) {
  if (labelPeaks.empty()) return false;
  const std::size_t count = labelPeaks.size();
  // The new arrays are filled completely before any member is replaced, so a failed allocation
  // here leaves the old content intact.
  auto masses = MakeZeroedArray<double>(count);
  auto intensities = MakeZeroedArray<double>(count);
  auto resolutions = MakeZeroedArray<double>(count);
  auto baselines = MakeZeroedArray<double>(count);
  auto noises = MakeZeroedArray<double>(count);
  auto charges = MakeZeroedArray<double>(count);
  auto flags = MakeZeroedArray<PeakOptions>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const LabelPeak& peak = labelPeaks[i];
    (*masses)[i] = peak.Mass();
    (*intensities)[i] = peak.Intensity();
    (*resolutions)[i] = peak.Resolution();
    (*baselines)[i] = peak.Baseline();
    (*noises)[i] = peak.Noise();
    (*charges)[i] = peak.Charge();
    (*flags)[i] = peak.Flag();
  }
  masses_ = std::move(masses);
  intensities_ = std::move(intensities);
  resolutions_ = std::move(resolutions);
  baselines_ = std::move(baselines);
  noises_ = std::move(noises);
  charges_ = std::move(charges);
  flags_ = std::move(flags);
  length_ = SharedArrayCount(count);
  ForgetBasePeak();
  return true;
}

// Needed after array elements are edited in place, because the setters only notice when a whole
// array is replaced.
void CentroidStream::RefreshBaseDetails() { ForgetBasePeak(); }

void CentroidStream::ForgetBasePeak() {
  std::lock_guard<std::mutex> lock(basePeakMutex_);
  basePeakFound_ = false;
}

// Returns a copy, so no caller reads the cache outside the lock. The lock covers the cache only;
// the arrays must not change while this runs.
CentroidStream::BasePeak CentroidStream::CachedBasePeak() const {
  std::lock_guard<std::mutex> lock(basePeakMutex_);
  if (basePeakFound_) return basePeak_;
  // Set even when there is nothing to scan, so the default result for a stream without data is
  // cached too.
  basePeakFound_ = true;
  basePeak_ = BasePeak{};
  if (masses_ && intensities_) {
    // Ties keep the earlier centroid.
    const std::size_t count = std::min(masses_->size(), intensities_->size());
    for (std::size_t i = 0; i < count; ++i) {
      // The first centroid is taken unconditionally, so a peak is found even if no intensity is
      // above zero.
      if (i == 0 || (*intensities_)[i] > basePeak_.intensity) {
        basePeak_.mass = (*masses_)[i];
        basePeak_.intensity = (*intensities_)[i];
        basePeak_.resolution = SharedArrayAt(resolutions_, i);
        basePeak_.noise = SharedArrayAt(noises_, i);
      }
    }
  }
  return basePeak_;
}

double CentroidStream::BasePeakIntensity() const { return CachedBasePeak().intensity; }
double CentroidStream::BasePeakMass() const { return CachedBasePeak().mass; }
double CentroidStream::BasePeakNoise() const { return CachedBasePeak().noise; }
double CentroidStream::BasePeakResolution() const { return CachedBasePeak().resolution; }

// Shared walk behind the three range queries: widen turns a range into a mass window, combine
// folds each intensity inside it into the result. With masses 100, 200, 300 and a window of 150 to
// 300, the search lands on index 1 and the entries at 200 and 300 are folded in. Ranges are
// handled independently, so a centroid in two overlapping windows is added twice to a sum.
template <class Widen, class Combine>
double CentroidStream::Query(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges, Widen widen,
                             Combine combine) const {
  // Checked before anything else, so a null range throws even when the stream has no data.
  for (const auto& range : ranges) {
    if (!range) throw ArgumentNullException("ranges");
  }
  if (!masses_ || !intensities_) return 0.0;
  const std::vector<double>& masses = *masses_;
  const std::vector<double>& intensities = *intensities_;
  const std::size_t count = std::min(masses.size(), intensities.size());
  // Also the answer when no centroid falls in a window, and the floor for a maximum.
  double result = 0.0;
  for (const auto& range : ranges) {
    const Range window = widen(*range);
    // Binary search for the first mass not below the window, valid only for ascending masses. Both
    // window ends are inclusive.
    auto index = static_cast<std::size_t>(
        std::lower_bound(masses.begin(), masses.begin() + static_cast<std::ptrdiff_t>(count), window.Low()) -
        masses.begin());
    for (; index < count && masses[index] <= window.High(); ++index) {
      result = combine(result, intensities[index]);
    }
  }
  return result;
}

double CentroidStream::SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                      const MassOptions* toleranceOptions) const {
  return Query(
      ranges, [toleranceOptions](const Interfaces::IRangeAccess& r) { return Range(r, toleranceOptions); },
      [](double total, double value) { return total + value; });
}

// Adds up intensities, not masses; it differs from SumIntensities in widening the ranges by a
// plain number.
double CentroidStream::SumMasses(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                 double tolerance) const {
  return Query(
      ranges, [tolerance](const Interfaces::IRangeAccess& r) { return Range(r, tolerance); },
      [](double total, double value) { return total + value; });
}

double CentroidStream::BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                                     const MassOptions* toleranceOptions) const {
  return Query(
      ranges, [toleranceOptions](const Interfaces::IRangeAccess& r) { return Range(r, toleranceOptions); },
      [](double best, double value) { return std::max(best, value); });
}

// Passes the stream's own array handles, whereas ToSegmentedScan makes copies first.
std::shared_ptr<SimpleScan> CentroidStream::ToSimpleScan() const {
  return std::make_shared<SimpleScan>(masses_, intensities_);
}

// Presents the centroids as a single segment: masses 100, 250, 400 give a segment size of 3 and a
// range of 100 to 400. Missing flags or intensities become zeroed arrays matching the mass count.
std::shared_ptr<SegmentedScan> CentroidStream::ToSegmentedScan() const {
  auto scan = std::make_shared<SegmentedScan>();
  auto masses = masses_ ? CopySharedArray(masses_) : MakeSharedArray<double>();
  const std::size_t count = masses->size();
  scan->SetFlags(flags_ ? CopySharedArray(flags_) : MakeZeroedArray<PeakOptions>(count));
  scan->SetIntensities(intensities_ ? CopySharedArray(intensities_) : MakeZeroedArray<double>(count));
  scan->SetSegmentSizes(MakeSharedArray<std::int32_t>({SharedArrayCount(count)}));
  // The range comes from the first and last mass, which assumes ascending order; an empty array
  // has neither, hence the zero range.
  scan->SetRanges(MakeSharedArray<Range>(
      std::vector<Range>{count == 0 ? Range(0.0, 0.0) : Range(masses->front(), masses->back())}));
  // Comes last because the move gives up the array that the range was read from.
  scan->SetPositions(std::move(masses));
  return scan;
}

// Throws at the first per-centroid array that is null or whose size differs from the length.
// Coefficients are not checked, as their count is independent.
void CentroidStream::Validate() const {
  const auto size = static_cast<std::size_t>(std::max(length_, 0));
  auto check = [this, size](const auto& array, const char* name) {
    if (!array) throw ArgumentException(fmt::format("{} array is not initialized.", name));
    // A negative length was clamped to zero above, so it is tested separately; otherwise empty
    // arrays would pass.
    if (array->size() != size || length_ < 0) {
      throw ArgumentException(fmt::format("Length of {} array({}) does not match Length.", name, array->size()));
    }
  };
  check(baselines_, "Baselines");
  check(charges_, "Charges");
  check(flags_, "Flags");
  check(intensities_, "Intensities");
  check(masses_, "Masses");
  check(noises_, "Noises");
  check(resolutions_, "Resolutions");
}

bool CentroidStream::TryValidate() const noexcept {
  try {
    Validate();
    // Reached only if no check threw. The catch takes every exception, because one escaping a
    // noexcept function would end the program.
    return true;
  } catch (...) {
    return false;
  }
}

void CentroidStream::Resize(std::int32_t newSize) {
  // Rejected before any array is touched, so a bad size changes nothing.
  if (newSize < 0) throw ArgumentOutOfRangeException("newSize", "Non-negative number required.");
  const auto size = static_cast<std::size_t>(newSize);
  baselines_ = ResizedCopy(baselines_, size);
  charges_ = ResizedCopy(charges_, size);
  flags_ = ResizedCopy(flags_, size);
  intensities_ = ResizedCopy(intensities_, size);
  masses_ = ResizedCopy(masses_, size);
  noises_ = ResizedCopy(noises_, size);
  resolutions_ = ResizedCopy(resolutions_, size);
  length_ = newSize;
  // Shrinking may have cut off the cached peak.
  ForgetBasePeak();
}

void CentroidStream::SetCoefficients(SharedArray<double> value) {
  // The size must be read before the move below empties the handle.
  if (value) coefficientsCount_ = SharedArrayCount(value->size());
  coefficients_ = std::move(value);
}

void CentroidStream::SetIntensities(SharedArray<double> value) {
  intensities_ = std::move(value);
  ForgetBasePeak();
}

// The length is not adjusted here, so callers must keep it and the other arrays in step; Validate
// reports a mismatch.
void CentroidStream::SetMasses(SharedArray<double> value) {
  masses_ = std::move(value);
  ForgetBasePeak();
}

// The cached base peak carries its noise value, so new noises make it stale too.
void CentroidStream::SetNoises(SharedArray<double> value) {
  noises_ = std::move(value);
  ForgetBasePeak();
}

void CentroidStream::SetResolutions(SharedArray<double> value) {
  resolutions_ = std::move(value);
  ForgetBasePeak();
}

bool CentroidStream::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // The cached base peak is derived from the arrays and takes no part.
  using C = CentroidStream;
  return CompareMembers(*this, other, deep, Member(&C::coefficients_), Member(&C::baselines_), Member(&C::charges_),
                        Member(&C::coefficientsCount_), Member(&C::flags_), Member(&C::intensities_),
                        Member(&C::length_), Member(&C::masses_), Member(&C::noises_), Member(&C::resolutions_),
                        Member(&C::scanNumber_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
