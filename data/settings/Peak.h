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
#include "data/settings/IPeakAccess.h"
#include "data/settings/PeakDirection.h"
#include "data/settings/PeakPoint.h"
#include "data/spectra/NoiseClassification.h"

namespace VelmorPexton::Corvane::Data::Business {

class Peak : public CorvaneDataObject, public virtual Interfaces::IPeakAccess {
 public:
  using PeakCollection = ItemCollection<Peak>;

  Peak();
  // Valid, then, with a source, CreateFromPeak of it.
  explicit Peak(const Interfaces::IPeakAccess* copyFromPeak);
  // A member-wise copy; the copy holds a new collection of the same merged peaks.
  Peak(const Peak& other);
  Peak& operator=(const Peak& other);
  ~Peak() override = default;

  // Copies every value the source offers (the negative-data permission is not among them) and
  // deep copies the merged peaks, to any depth.
  void CreateFromPeak(const Interfaces::IPeakAccess& source);
  std::shared_ptr<Peak> Clone() const { return std::make_shared<Peak>(*this); }

  const std::shared_ptr<PeakCollection>& MergePeaks() const noexcept { return mergePeaks_; }
  void SetMergePeaks(std::shared_ptr<PeakCollection> value) { mergePeaks_ = std::move(value); }
  // The merged peaks in order; empty without a collection.
  std::vector<std::shared_ptr<Interfaces::IPeakAccess>> MergedPeaks() const override;

  PeakPoint Left() const override { return left_; }
  void SetLeft(PeakPoint value) { left_ = std::move(value); }
  PeakPoint Apex() const override { return apex_; }
  void SetApex(PeakPoint value) { apex_ = std::move(value); }
  PeakPoint Right() const override { return right_; }
  void SetRight(PeakPoint value) { right_ = std::move(value); }
  double Area() const noexcept override { return area_; }
  void SetArea(double value) noexcept { area_ = value; }
  double BasePeakMass() const noexcept override { return basePeakMass_; }
  void SetBasePeakMass(double value) noexcept { basePeakMass_ = value; }
  double MassToCharge() const noexcept override { return massToCharge_; }
  void SetMassToCharge(double value) noexcept { massToCharge_ = value; }
  double ExpectedRT() const noexcept override { return expectedRt_; }
  void SetExpectedRT(double value) noexcept { expectedRt_ = value; }
  bool RmsNoise() const noexcept override { return rmsNoise_; }
  void SetRmsNoise(bool value) noexcept { rmsNoise_ = value; }
  std::int32_t ScanAtApex() const noexcept override { return scanAtApex_; }
  void SetScanAtApex(std::int32_t value) noexcept { scanAtApex_ = value; }
  std::optional<std::string> Name() const override { return name_; }
  void SetName(std::optional<std::string> value) { name_ = std::move(value); }
  std::int32_t Scans() const noexcept override { return scans_; }
  void SetScans(std::int32_t value) noexcept { scans_ = value; }
  EdgeType LeftEdge() const noexcept override { return leftEdge_; }
  void SetLeftEdge(EdgeType value) noexcept { leftEdge_ = value; }
  EdgeType RightEdge() const noexcept override { return rightEdge_; }
  void SetRightEdge(EdgeType value) noexcept { rightEdge_ = value; }
  bool Saturated() const noexcept override { return saturated_; }
  void SetSaturated(bool value) noexcept { saturated_ = value; }
  bool ValleyDetect() const noexcept override { return valleyDetect_; }
  void SetValleyDetect(bool value) noexcept { valleyDetect_ = value; }
  PeakDirection Direction() const noexcept override { return direction_; }
  void SetDirection(PeakDirection value) noexcept { direction_ = value; }
  double Fit() const noexcept override { return fit_; }
  void SetFit(double value) noexcept { fit_ = value; }
  double FittedWidth() const noexcept override { return fittedWidth_; }
  void SetFittedWidth(double value) noexcept { fittedWidth_ = value; }
  double FittedIntensity() const noexcept override { return fittedIntensity_; }
  void SetFittedIntensity(double value) noexcept { fittedIntensity_ = value; }
  double FittedRT() const noexcept override { return fittedRt_; }
  void SetFittedRT(double value) noexcept { fittedRt_ = value; }
  double FittedAsymmetry() const noexcept override { return fittedAsymmetry_; }
  void SetFittedAsymmetry(double value) noexcept { fittedAsymmetry_ = value; }
  std::int32_t FittedFunction() const noexcept override { return fittedFunction_; }
  void SetFittedFunction(std::int32_t value) noexcept { fittedFunction_ = value; }
  std::int32_t FittedPoints() const noexcept override { return fittedPoints_; }
  void SetFittedPoints(std::int32_t value) noexcept { fittedPoints_ = value; }
  bool NegativeDataPermitted() const noexcept { return negativeDataPermitted_; }
  void SetNegativeDataPermitted(bool value) noexcept { negativeDataPermitted_ = value; }
  double Purity() const noexcept override { return purity_; }
  void SetPurity(double value) noexcept { purity_ = value; }
  double AmountLow() const noexcept { return amountLow_; }
  void SetAmountLow(double value) noexcept { amountLow_ = value; }
  double AmountHigh() const noexcept { return amountHigh_; }
  void SetAmountHigh(double value) noexcept { amountHigh_ = value; }

  // Noise level at the peak; -1 means not available.
  double Noise() const override { return noise_; }
  void SetNoise(double value) noexcept { noise_ = value; }
  bool Valid() const noexcept override { return isValid_; }
  void SetValid(bool value) noexcept { isValid_ = value; }
  double PurityLowTime() const noexcept override { return amountLow_; }
  double PurityHighTime() const noexcept override { return amountHigh_; }
  // IEEE division: a zero noise gives an infinite (or NaN) ratio.
  double SignalToNoise() const noexcept override { return apex_.HeightAboveBaseline / noise_; }
  NoiseClassification NoiseResult() const noexcept override;
  // The straight baseline from Left to Right at `retentionTime`, clamped at +0 unless negative
  // data are permitted. Where Left and Right share one time the line has no slope to follow:
  // the answer is then the left baseline height (clamped alike), not a division by zero.
  double Baseline(double retentionTime) const noexcept;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::shared_ptr<PeakCollection> mergePeaks_;
  PeakPoint left_;
  PeakPoint apex_;
  PeakPoint right_;
  double area_ = 0;
  double basePeakMass_ = 0;
  double massToCharge_ = 0;
  double expectedRt_ = 0;
  bool rmsNoise_ = false;
  std::int32_t scanAtApex_ = 0;
  std::optional<std::string> name_;
  std::int32_t scans_ = 0;
  EdgeType leftEdge_ = EdgeType::Base;
  EdgeType rightEdge_ = EdgeType::Base;
  bool saturated_ = false;
  bool valleyDetect_ = false;
  PeakDirection direction_ = PeakDirection::Positive;
  double fit_ = 0;
  double fittedWidth_ = 0;
  double fittedIntensity_ = 0;
  double fittedRt_ = 0;
  double fittedAsymmetry_ = 0;
  std::int32_t fittedFunction_ = 0;
  std::int32_t fittedPoints_ = 0;
  bool negativeDataPermitted_ = false;
  double purity_ = 0;
  double amountLow_ = 0;
  double amountHigh_ = 0;
  double noise_ = 0.0;
  bool isValid_ = true;
};

}  // namespace VelmorPexton::Corvane::Data::Business
