#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/IChromatogramPointBuilder.h"
#include "data/spectra/ICentroidStreamAccess.h"
#include "data/core/IDeepCloneable.h"
#include "data/spectra/LabelPeak.h"
#include "data/spectra/PeakOptions.h"
#include "data/spectra/Range.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {

class MassOptions;
class Scan;
class ScanStatistics;
class SegmentedScan;
class SimpleScan;

// The centroid list of one scan as parallel arrays (mass, intensity, resolution, baseline,
// noise, charge, flags) plus the scan's calibration coefficients. Any array may be missing or
// shorter than Length in data handed over by a decoder; every per-centroid read checks the
// real lengths and reads a missing value as 0.
class CentroidStream : public CorvaneDataObject,
                       public virtual Interfaces::ICentroidStreamAccess,
                       public Interfaces::IChromatogramPointBuilder,
                       public Interfaces::IDeepCloneable<CentroidStream> {
 public:
  CentroidStream() = default;
  // A new stream filled by DeepCopyFrom(labelData).
  explicit CentroidStream(const Interfaces::ICentroidStreamAccess& labelData);
  CentroidStream& operator=(const CentroidStream&) = delete;
  ~CentroidStream() override = default;

  // Copies of every array of `that` (a missing array stays missing), its coefficients (an
  // empty array when it has none), Length, CoefficientsCount and ScanNumber.
  void DeepCopyFrom(const Interfaces::ICentroidStreamAccess& that);
  std::shared_ptr<CentroidStream> DeepClone() const override;
  // Copies of the first Length elements of each array (zero-padded where an array is
  // shorter; a missing array stays missing) and of the coefficients.
  std::shared_ptr<CentroidStream> Clone() const;
  // Length 0 and seven empty arrays; coefficients and ScanNumber stay.
  void Clear();

  // The centroid at `index` (SignalToNoise left 0), or none outside 0 .. Length-1.
  std::optional<LabelPeak> GetLabelPeak(std::int32_t index) const;
  // Length peaks with their signal-to-noise ratios; no array when Length <= 0.
  SharedArray<LabelPeak> GetLabelPeaks() const;
  std::vector<std::shared_ptr<Interfaces::ICentroidPeak>> GetCentroids() const override;
  // Replaces the seven arrays by the peaks' values; false (nothing changed) for no peaks.
  bool SetLabelPeaks(std::span<const LabelPeak> labelPeaks);
  // Forgets the cached base peak so that the next read recomputes it. Needed only after the
  // arrays' contents were changed in place; every mutator of this class clears it itself.
  void RefreshBaseDetails();

  double SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                        const MassOptions* toleranceOptions) const override;
  // Sum of centroid intensities (not masses) inside the ranges, widened by `tolerance`.
  double SumMasses(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges, double tolerance) const;
  double BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                       const MassOptions* toleranceOptions) const override;

  // Shares Masses and Intensities.
  std::shared_ptr<SimpleScan> ToSimpleScan() const;
  // Copies of masses, intensities and flags as one segment [first mass, last mass].
  std::shared_ptr<SegmentedScan> ToSegmentedScan() const;
  // A default scan over ToSegmentedScan() with a copy of `originalScanStats` (or new
  // statistics) whose base peak is this stream's.
  std::shared_ptr<Scan> ToScan(const ScanStatistics* originalScanStats = nullptr) const;

  void Validate() const;
  bool TryValidate() const noexcept;
  // New arrays of `newSize` (leading elements kept, new ones zero; a missing array becomes a
  // zeroed one); Length = newSize. Negative sizes are an argument-out-of-range error.
  void Resize(std::int32_t newSize);
  // The centroids inside the sorted, non-overlapping ranges; an invalid stream gives an
  // empty one. Scan number and coefficients are not carried over.
  std::shared_ptr<CentroidStream> Slice(const std::vector<Range>& compactedRange) const;

  double BasePeakIntensity() const;
  double BasePeakMass() const;
  double BasePeakNoise() const;
  double BasePeakResolution() const;

  SharedArray<double> Coefficients() const override { return coefficients_; }
  // Also sets CoefficientsCount (a missing array leaves it).
  void SetCoefficients(SharedArray<double> value);
  SharedArray<double> Baselines() const override { return baselines_; }
  void SetBaselines(SharedArray<double> value) { baselines_ = std::move(value); }
  SharedArray<double> Charges() const override { return charges_; }
  void SetCharges(SharedArray<double> value) { charges_ = std::move(value); }
  std::int32_t CoefficientsCount() const override { return coefficientsCount_; }
  void SetCoefficientsCount(std::int32_t value) { coefficientsCount_ = value; }
  SharedArray<PeakOptions> Flags() const override { return flags_; }
  void SetFlags(SharedArray<PeakOptions> value) { flags_ = std::move(value); }
  SharedArray<double> Intensities() const override { return intensities_; }
  void SetIntensities(SharedArray<double> value);
  std::int32_t Length() const override { return length_; }
  void SetLength(std::int32_t value) { length_ = value; }
  SharedArray<double> Masses() const override { return masses_; }
  void SetMasses(SharedArray<double> value);
  SharedArray<double> Noises() const override { return noises_; }
  void SetNoises(SharedArray<double> value);
  SharedArray<double> Resolutions() const override { return resolutions_; }
  void SetResolutions(SharedArray<double> value);
  std::int32_t ScanNumber() const override { return scanNumber_; }
  void SetScanNumber(std::int32_t value) { scanNumber_ = value; }

 protected:
  // Field-by-field (shallow) copy, for derived types.
  CentroidStream(const CentroidStream& other);
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  struct BasePeak {
    double intensity = 0.0;
    double mass = 0.0;
    double noise = 0.0;
    double resolution = 0.0;
  };
  BasePeak CachedBasePeak() const;
  void ForgetBasePeak();
  LabelPeak PeakAt(std::size_t index) const;
  template <class Widen, class Combine>
  double Query(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges, Widen widen,
               Combine combine) const;

  mutable std::mutex basePeakMutex_;
  mutable bool basePeakFound_ = false;
  mutable BasePeak basePeak_;
  SharedArray<double> coefficients_;
  SharedArray<double> baselines_;
  SharedArray<double> charges_;
  std::int32_t coefficientsCount_ = 0;
  SharedArray<PeakOptions> flags_;
  SharedArray<double> intensities_;
  std::int32_t length_ = 0;
  SharedArray<double> masses_;
  SharedArray<double> noises_;
  SharedArray<double> resolutions_;
  std::int32_t scanNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
