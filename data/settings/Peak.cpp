#include "data/settings/Peak.h"

#include <cmath>
#include <limits>

namespace VelmorPexton::Corvane::Data::Business {

bool PeakPoint::Equals(const PeakPoint& other) const noexcept {
  return std::fabs(RetentionTime - other.RetentionTime) < 1e-30 &&
         std::fabs(HeightAboveBaseline - other.HeightAboveBaseline) < 1e-30 &&
         std::fabs(BaselineHeight - other.BaselineHeight) < 1e-30;
}

std::int32_t PeakPoint::GetHashCode() const noexcept {
  // A NaN term stays NaN (min answers its second operand then), and a NaN sum hashes to 0.
  const auto capped = [](double cap, double value) { return std::isnan(value) || value < cap ? value : cap; };
  const double sum = capped(10000.0, RetentionTime * 50.0) + capped(100000.0, HeightAboveBaseline / 100.0) * 10000.0;
  if (std::isnan(sum)) return 0;
  if (sum <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (sum >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(sum);
}

Peak::Peak() : mergePeaks_(std::make_shared<PeakCollection>()) {}

Peak::Peak(const Peak& other) : CorvaneDataObject(other) { *this = other; }

Peak& Peak::operator=(const Peak& other) {
  if (this == &other) return *this;
  Left = other.Left, Apex = other.Apex, Right = other.Right;
  Area = other.Area, BasePeakMass = other.BasePeakMass, MassToCharge = other.MassToCharge, ExpectedRT = other.ExpectedRT;
  RmsNoise = other.RmsNoise, ScanAtApex = other.ScanAtApex, Name = other.Name, Scans = other.Scans;
  LeftEdge = other.LeftEdge, RightEdge = other.RightEdge, Saturated = other.Saturated, ValleyDetect = other.ValleyDetect;
  Direction = other.Direction, Fit = other.Fit, FittedWidth = other.FittedWidth, FittedIntensity = other.FittedIntensity;
  FittedRT = other.FittedRT, FittedAsymmetry = other.FittedAsymmetry, FittedFunction = other.FittedFunction;
  FittedPoints = other.FittedPoints, NegativeDataPermitted = other.NegativeDataPermitted, Purity = other.Purity;
  AmountLow = other.AmountLow, AmountHigh = other.AmountHigh;
  noise_ = other.noise_;
  isValid_ = other.isValid_;
  if (other.mergePeaks_) {
    auto merged = std::make_shared<PeakCollection>();
    merged->AddRange(other.MergedPeaks());
    mergePeaks_ = std::move(merged);
  } else {
    mergePeaks_.reset();
  }
  return *this;
}

std::vector<std::shared_ptr<Peak>> Peak::MergedPeaks() const {
  std::vector<std::shared_ptr<Peak>> peaks;
  if (!mergePeaks_) return peaks;
  for (std::size_t i = 0; i < mergePeaks_->Count(); ++i) peaks.push_back((*mergePeaks_)[i]);
  return peaks;
}

void Peak::CreateFromPeak(const Peak& source) {
  const bool negative = NegativeDataPermitted;
  *this = source;
  NegativeDataPermitted = negative;
  auto merged = std::make_shared<PeakCollection>();
  for (const auto& peak : source.MergedPeaks()) merged->Add(peak ? CopyOf(*peak) : nullptr);
  mergePeaks_ = std::move(merged);
}

std::shared_ptr<Peak> Peak::CopyOf(const Peak& source) {
  auto peak = std::make_shared<Peak>();
  peak->CreateFromPeak(source);
  return peak;
}

NoiseClassification Peak::NoiseResult() const noexcept {
  if (noise_ == -1.0) return NoiseClassification::NotAvailable;
  if (noise_ <= 0.0) return NoiseClassification::Infinite;
  return NoiseClassification::Value;
}

double Peak::Baseline(double retentionTime) const noexcept {
  const double width = Right.RetentionTime - Left.RetentionTime;
  double value = Left.BaselineHeight;
  if (width != 0.0) {
    const double slope = (Right.BaselineHeight - Left.BaselineHeight) / width;
    const double offset = Left.BaselineHeight - slope * Left.RetentionTime;
    value = retentionTime * slope + offset;
  }
  if (NegativeDataPermitted || value > 0.0 || std::isnan(value)) return value;
  return 0.0;
}

bool Peak::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  const auto* peak = dynamic_cast<const Peak*>(other);
  if (!peak || !CompareMembers(*this, other, deep, Member(&Peak::noise_), Member(&Peak::isValid_))) return false;
  return Left == peak->Left && Apex == peak->Apex && Right == peak->Right && Area == peak->Area &&
         BasePeakMass == peak->BasePeakMass && MassToCharge == peak->MassToCharge && ExpectedRT == peak->ExpectedRT &&
         RmsNoise == peak->RmsNoise && ScanAtApex == peak->ScanAtApex && Name == peak->Name && Scans == peak->Scans &&
         LeftEdge == peak->LeftEdge && RightEdge == peak->RightEdge && Saturated == peak->Saturated &&
         ValleyDetect == peak->ValleyDetect && Direction == peak->Direction && Fit == peak->Fit &&
         FittedWidth == peak->FittedWidth && FittedIntensity == peak->FittedIntensity && FittedRT == peak->FittedRT &&
         FittedAsymmetry == peak->FittedAsymmetry && FittedFunction == peak->FittedFunction &&
         FittedPoints == peak->FittedPoints && NegativeDataPermitted == peak->NegativeDataPermitted &&
         Purity == peak->Purity && AmountLow == peak->AmountLow && AmountHigh == peak->AmountHigh;
}

}  // namespace VelmorPexton::Corvane::Data::Business
