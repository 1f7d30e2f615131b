/*
 * Compares and hashes peak points, and copies, compares and evaluates peaks. A peak takes its
 * values either from another Peak, by assignment, or from any IPeakAccess, through CreateFromPeak;
 * the two routes treat merged peaks differently, sharing them in the first case and copying them
 * in the second. The noise class and the baseline are worked out on demand from the stored fields.
 * The fields are listed by hand in the assignment, in CreateFromPeak and in PerformEquals, so a
 * new one has to be considered in all three.
 */
#include "data/settings/Peak.h"

#include <cmath>
#include <limits>

namespace VelmorPexton::Corvane::Data::Business {

// The tolerance is absolute and tiny: neighbouring doubles near 1.0 already lie about 2.2e-16
// apart, so values of ordinary size must match exactly. A NaN coordinate makes the result false.
bool PeakPoint::Equals(const PeakPoint& other) const noexcept {
  return std::fabs(RetentionTime - other.RetentionTime) < 1e-30 &&
         std::fabs(HeightAboveBaseline - other.HeightAboveBaseline) < 1e-30 &&
         std::fabs(BaselineHeight - other.BaselineHeight) < 1e-30;
}

// BaselineHeight takes no part, so points that differ only there share a hash, which a hash may
// do. Time 2.5 and height 3000 give 125 + 30 * 10000 = 300125.
std::int32_t PeakPoint::GetHashCode() const noexcept {
  // A NaN term stays NaN (min answers its second operand then), and a NaN sum hashes to 0.
  const auto capped = [](double cap, double value) { return std::isnan(value) || value < cap ? value : cap; };
  const double sum = capped(10000.0, RetentionTime * 50.0) + capped(100000.0, HeightAboveBaseline / 100.0) * 10000.0;
  // Must precede the range checks: both compare false for NaN, which would then reach the cast,
  // where converting it is undefined.
  if (std::isnan(sum)) return 0;
  // The terms are capped only from above, so a large negative height can leave the int32 range:
  // -3e7 gives about -3e9, which is cut to the minimum here rather than cast.
  if (sum <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (sum >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(sum);
}

Peak::Peak() : mergePeaks_(std::make_shared<PeakCollection>()) {}

// Delegating first sets the defaults and an empty collection, so a null source still leaves a
// usable peak.
Peak::Peak(const Interfaces::IPeakAccess* copyFromPeak) : Peak() {
  if (copyFromPeak) CreateFromPeak(*copyFromPeak);
}

Peak::Peak(const Peak& other) : IPeakAccess(other), CorvaneDataObject(other) { *this = other; }

// Only the list of merged peaks is new. Its entries are the same objects, so adding to one list
// leaves the other alone, but changing a merged peak shows in both.
Peak& Peak::operator=(const Peak& other) {
  if (this == &other) return *this;
  left_ = other.left_;
  apex_ = other.apex_;
  right_ = other.right_;
  area_ = other.area_;
  basePeakMass_ = other.basePeakMass_;
  massToCharge_ = other.massToCharge_;
  expectedRt_ = other.expectedRt_;
  rmsNoise_ = other.rmsNoise_;
  scanAtApex_ = other.scanAtApex_;
  name_ = other.name_;
  scans_ = other.scans_;
  leftEdge_ = other.leftEdge_;
  rightEdge_ = other.rightEdge_;
  saturated_ = other.saturated_;
  valleyDetect_ = other.valleyDetect_;
  direction_ = other.direction_;
  fit_ = other.fit_;
  fittedWidth_ = other.fittedWidth_;
  fittedIntensity_ = other.fittedIntensity_;
  fittedRt_ = other.fittedRt_;
  fittedAsymmetry_ = other.fittedAsymmetry_;
  fittedFunction_ = other.fittedFunction_;
  fittedPoints_ = other.fittedPoints_;
  negativeDataPermitted_ = other.negativeDataPermitted_;
  purity_ = other.purity_;
  amountLow_ = other.amountLow_;
  amountHigh_ = other.amountHigh_;
  noise_ = other.noise_;
  isValid_ = other.isValid_;
  if (other.mergePeaks_) {
    auto merged = std::make_shared<PeakCollection>();
    for (std::size_t i = 0; i < other.mergePeaks_->Count(); ++i) merged->Add((*other.mergePeaks_)[i]);
    mergePeaks_ = std::move(merged);
  } else {
    mergePeaks_.reset();
  }
  return *this;
}

std::vector<std::shared_ptr<Interfaces::IPeakAccess>> Peak::MergedPeaks() const {
  std::vector<std::shared_ptr<Interfaces::IPeakAccess>> peaks;
  if (!mergePeaks_) return peaks;
  for (std::size_t i = 0; i < mergePeaks_->Count(); ++i) peaks.push_back((*mergePeaks_)[i]);
  return peaks;
}

// Recursion runs through the Peak constructor, which calls back here for each merged peak and ends
// at peaks with none, so the merged peaks must not form a cycle. This peak's
// negativeDataPermitted_ keeps the value it had.
void Peak::CreateFromPeak(const Interfaces::IPeakAccess& source) {
  left_ = source.Left(), apex_ = source.Apex(), right_ = source.Right();
  area_ = source.Area(), basePeakMass_ = source.BasePeakMass(), massToCharge_ = source.MassToCharge();
  expectedRt_ = source.ExpectedRT(), noise_ = source.Noise(), rmsNoise_ = source.RmsNoise();
  scanAtApex_ = source.ScanAtApex(), name_ = source.Name(), scans_ = source.Scans();
  leftEdge_ = source.LeftEdge(), rightEdge_ = source.RightEdge(), isValid_ = source.Valid();
  saturated_ = source.Saturated(), valleyDetect_ = source.ValleyDetect(), direction_ = source.Direction();
  fit_ = source.Fit(), fittedWidth_ = source.FittedWidth(), fittedIntensity_ = source.FittedIntensity();
  fittedRt_ = source.FittedRT(), fittedAsymmetry_ = source.FittedAsymmetry();
  fittedFunction_ = source.FittedFunction(), fittedPoints_ = source.FittedPoints();
  purity_ = source.Purity(), amountLow_ = source.PurityLowTime(), amountHigh_ = source.PurityHighTime();
  // Read before replacing our own collection: the source may be this very peak.
  const auto sourceMerged = source.MergedPeaks();
  auto merged = std::make_shared<PeakCollection>();
  for (const auto& peak : sourceMerged) merged->Add(peak ? std::make_shared<Peak>(peak.get()) : nullptr);
  mergePeaks_ = std::move(merged);
}

// The exact test for -1 has to come first, because -1 would also pass the second test. A noise of
// 0, which a new peak starts with, gives Infinite.
NoiseClassification Peak::NoiseResult() const noexcept {
  if (noise_ == -1.0) return NoiseClassification::NotAvailable;
  if (noise_ <= 0.0) return NoiseClassification::Infinite;
  return NoiseClassification::Value;
}

double Peak::Baseline(double retentionTime) const noexcept {
  const double width = right_.RetentionTime - left_.RetentionTime;
  double value = left_.BaselineHeight;
  if (width != 0.0) {
    // With Left at time 1 and height 10 and Right at time 3 and height 20, slope is 5 and offset
    // is 5, so time 2 gives 15. Times outside the peak extend the same line: -2 gives -5, which is
    // then clamped to 0 unless negative data are permitted.
    const double slope = (right_.BaselineHeight - left_.BaselineHeight) / width;
    const double offset = left_.BaselineHeight - slope * left_.RetentionTime;
    value = retentionTime * slope + offset;
  }
  // NaN is let through explicitly; it fails value > 0.0 and would otherwise be returned as a
  // plausible 0.
  if (negativeDataPermitted_ || value > 0.0 || std::isnan(value)) return value;
  return 0.0;
}

// The cast yields null for a null pointer or another type, and the test stops there before peak is
// used. The flag `deep` reaches only CompareMembers; the plain doubles below are compared exactly,
// with no tolerance.
bool Peak::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  const auto* peak = dynamic_cast<const Peak*>(other);
  if (!peak || !CompareMembers(*this, other, deep, Member(&Peak::noise_), Member(&Peak::isValid_))) return false;
  return left_ == peak->left_ &&
         apex_ == peak->apex_ &&
         right_ == peak->right_ &&
         area_ == peak->area_ &&
         basePeakMass_ == peak->basePeakMass_ &&
         massToCharge_ == peak->massToCharge_ &&
         expectedRt_ == peak->expectedRt_ &&
         rmsNoise_ == peak->rmsNoise_ &&
         scanAtApex_ == peak->scanAtApex_ &&
         name_ == peak->name_ &&
         scans_ == peak->scans_ &&
         leftEdge_ == peak->leftEdge_ &&
         rightEdge_ == peak->rightEdge_ &&
         saturated_ == peak->saturated_ &&
         valleyDetect_ == peak->valleyDetect_ &&
         direction_ == peak->direction_ &&
         fit_ == peak->fit_ &&
         fittedWidth_ == peak->fittedWidth_ &&
         fittedIntensity_ == peak->fittedIntensity_ &&
         fittedRt_ == peak->fittedRt_ &&
         fittedAsymmetry_ == peak->fittedAsymmetry_ &&
         fittedFunction_ == peak->fittedFunction_ &&
         fittedPoints_ == peak->fittedPoints_ &&
         negativeDataPermitted_ == peak->negativeDataPermitted_ &&
         purity_ == peak->purity_ &&
         amountLow_ == peak->amountLow_ &&
         amountHigh_ == peak->amountHigh_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
