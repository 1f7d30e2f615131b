#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/settings/IChromatogramPointBuilder.h"
#include "data/core/IDeepCloneable.h"
#include "data/spectra/ISegmentedScanAccess.h"
#include "data/spectra/PeakOptions.h"
#include "data/spectra/Range.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {

class CentroidStream;
class MassOptions;
class SimpleScan;

// The points of one spectrum (positions, intensities and a flag word per point), cut into
// consecutive segments with one mass range each. Positions ascend. Copying a SegmentedScan
// (or Clone) shares the arrays; DeepClone copies them.
class SegmentedScan : public Interfaces::ISegmentedScanAccess,
                      public Interfaces::IChromatogramPointBuilder,
                      public Interfaces::IDeepCloneable<SegmentedScan> {
 public:
  SegmentedScan();
  SegmentedScan(const SegmentedScan&) = default;
  SegmentedScan& operator=(const SegmentedScan&) = default;
  ~SegmentedScan() override = default;

  // A one-segment scan that takes both arrays as they are (not copied), a zeroed flag array,
  // and the range [first mass, last mass] ([0, 0] when empty).
  static std::shared_ptr<SegmentedScan> FromMassesAndIntensities(SharedArray<double> masses,
                                                                 SharedArray<double> intensities);

  // The array setters also set the matching count; a missing array leaves the count alone.
  SharedArray<PeakOptions> Flags() const override { return flags_; }
  void SetFlags(SharedArray<PeakOptions> value);
  const SharedArray<std::int32_t>& SegmentSizes() const { return segmentSizes_; }
  void SetSegmentSizes(SharedArray<std::int32_t> value);
  const SharedArray<Range>& Ranges() const { return ranges_; }
  void SetRanges(SharedArray<Range> value);
  SharedArray<double> Intensities() const override { return intensities_; }
  void SetIntensities(SharedArray<double> value);
  SharedArray<double> Positions() const override { return positions_; }
  void SetPositions(SharedArray<double> value);
  std::int32_t SegmentCount() const override { return segmentCount_; }
  void SetSegmentCount(std::int32_t value) { segmentCount_ = value; }
  std::int32_t PositionCount() const { return positionCount_; }
  void SetPositionCount(std::int32_t value) { positionCount_ = value; }
  std::int32_t ScanNumber() const { return scanNumber_; }
  void SetScanNumber(std::int32_t value) { scanNumber_ = value; }

  const std::vector<std::int32_t>& SegmentLengths() const override;
  const std::vector<Range>& MassRanges() const override;

  // Range queries. A missing position or intensity array, or arrays of different lengths,
  // give 0 (nothing is read).
  double SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                        double tolerance) const;
  double SumIntensities(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                        const MassOptions* toleranceOptions) const override;
  double BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                       double tolerance) const;
  double BaseIntensity(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges,
                       const MassOptions* toleranceOptions) const override;

  // Raises an argument error with the first broken invariant.
  void Validate() const;
  bool TryValidate() const noexcept;

  // Shallow: the copy shares every array.
  std::shared_ptr<SegmentedScan> Clone() const { return std::make_shared<SegmentedScan>(*this); }
  // Copies of every array (a missing array stays missing); PositionCount follows the copied
  // positions.
  std::shared_ptr<SegmentedScan> DeepClone() const override;

  // Index of the first point of `segment`: the sum of the sizes before it; 0 for segment <= 0.
  std::int32_t IndexOfSegmentStart(std::int32_t segment) const;
  // New position, intensity and flag arrays of `newSize` (leading elements kept, the rest
  // zero); PositionCount = newSize. Shallow copies keep their arrays. Negative sizes are an
  // argument-out-of-range error.
  void Resize(std::int32_t newSize);
  // Shares this scan's positions (as masses) and intensities.
  std::shared_ptr<SimpleScan> ToSimpleScan() const;

  // Keeps the data inside `compactedRange` (sorted, non-overlapping). Centroid data keep only
  // the points inside; profile data keep every position with zero intensity outside, widening
  // a cut through a peak whose centroid (from `centroids`) lies inside by up to ten points
  // when `processCentroidStream` is set.
  std::shared_ptr<SegmentedScan> Slice(const std::vector<Range>& compactedRange, bool isProfile,
                                       bool processCentroidStream, const CentroidStream* centroids) const;

 private:
  template <class Widen, class Combine>
  double Query(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges, Widen widen,
               Combine combine) const;

  SharedArray<PeakOptions> flags_;
  SharedArray<std::int32_t> segmentSizes_;
  SharedArray<Range> ranges_;
  SharedArray<double> intensities_;
  SharedArray<double> positions_;
  std::int32_t segmentCount_ = 0;
  std::int32_t positionCount_ = 0;
  std::int32_t scanNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
