#pragma once
// A detected chromatographic peak: its start, apex and end, area, fit results and the peaks
// merged into it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/core/CorvaneDataObject.h"
#include "data/core/ItemCollection.h"
#include "data/settings/EdgeType.h"
#include "data/settings/PeakDirection.h"
#include "data/settings/PeakPoint.h"
#include "data/spectra/NoiseClassification.h"

namespace VelmorPexton::Corvane::Data::Business {

class Peak : public CorvaneDataObject {
 public:
  using PeakCollection = ItemCollection<Peak>;

  Peak();
  // A member-wise copy; the copy holds a new collection of the same merged peaks.
  Peak(const Peak& other);
  Peak& operator=(const Peak& other);
  ~Peak() override = default;

  // Copies every value (the negative-data permission excepted) and deep copies the merged
  // peaks, to any depth.
  void CreateFromPeak(const Peak& source);
  static std::shared_ptr<Peak> CopyOf(const Peak& source);
  std::shared_ptr<Peak> Clone() const { return std::make_shared<Peak>(*this); }

  const std::shared_ptr<PeakCollection>& MergePeaks() const noexcept { return mergePeaks_; }
  void SetMergePeaks(std::shared_ptr<PeakCollection> value) { mergePeaks_ = std::move(value); }
  // The merged peaks in order; empty without a collection.
  std::vector<std::shared_ptr<Peak>> MergedPeaks() const;

  PeakPoint Left, Apex, Right;
  double Area = 0, BasePeakMass = 0, MassToCharge = 0, ExpectedRT = 0;
  bool RmsNoise = false;
  std::int32_t ScanAtApex = 0;
  std::optional<std::string> Name;
  std::int32_t Scans = 0;
  EdgeType LeftEdge = EdgeType::Base, RightEdge = EdgeType::Base;
  bool Saturated = false, ValleyDetect = false;
  PeakDirection Direction = PeakDirection::Positive;
  double Fit = 0, FittedWidth = 0, FittedIntensity = 0, FittedRT = 0, FittedAsymmetry = 0;
  std::int32_t FittedFunction = 0, FittedPoints = 0;
  bool NegativeDataPermitted = false;
  double Purity = 0, AmountLow = 0, AmountHigh = 0;

  // Noise level at the peak; -1 means not available.
  double Noise() const { return noise_; }
  void SetNoise(double value) { noise_ = value; }
  bool Valid() const noexcept { return isValid_; }
  void SetValid(bool value) noexcept { isValid_ = value; }
  double PurityLowTime() const noexcept { return AmountLow; }
  double PurityHighTime() const noexcept { return AmountHigh; }
  // IEEE division: a zero noise gives an infinite (or NaN) ratio.
  double SignalToNoise() const noexcept { return Apex.HeightAboveBaseline / noise_; }
  NoiseClassification NoiseResult() const noexcept;
  // The straight baseline from Left to Right at `retentionTime`, clamped at +0 unless negative
  // data are permitted. Where Left and Right share one time the line has no slope to follow:
  // the answer is then the left baseline height (clamped alike), not a division by zero.
  double Baseline(double retentionTime) const noexcept;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::shared_ptr<PeakCollection> mergePeaks_;
  double noise_ = 0.0;
  bool isValid_ = true;
};

}  // namespace VelmorPexton::Corvane::Data::Business
