/*
 * Keeps the raw outcome of one peak's checks as pass flags beside flags that say whether a group
 * of checks ran, and derives a three-way status from them on request. No status is stored: each
 * status getter hands one performed flag and one passed flag to ResultOf, so a setter call shows
 * in the next status read. Resolution and symmetry have their own performed flag, while the seven
 * peak classification statuses share one. Code that fills the object therefore has to set both
 * kinds of flag.
 */
#pragma once
#include <memory>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/ISystemSuitabilityResultsAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Outcome of the system-suitability checks of one peak: what was checked and what passed.
class SystemSuitabilityResults : public CorvaneDataObject, public Interfaces::ISystemSuitabilityResultsAccess {
 public:
  SystemSuitabilityResults() = default;
  // The values of the source; a missing source keeps the defaults.
  explicit SystemSuitabilityResults(const Interfaces::ISystemSuitabilityResultsAccess* source);

  // The fields declared here are plain values, so later setter calls on the clone leave those of
  // the original alone.
  std::shared_ptr<SystemSuitabilityResults> Clone() const { return std::make_shared<SystemSuitabilityResults>(*this); }

  // Returned without regard to the performed flag: 0.0 may be a measured value or just the
  // default, and ResolutionChecksPerformed tells which.
  double MeasuredResolution() const override { return measuredResolution_; }
  void SetMeasuredResolution(double value) { measuredResolution_ = value; }
  bool PassedResolutionChecks() const override { return passedResolutionChecks_; }
  void SetPassedResolutionChecks(bool value) { passedResolutionChecks_ = value; }
  bool PassedSymmetryChecks() const override { return passedSymmetryChecks_; }
  void SetPassedSymmetryChecks(bool value) { passedSymmetryChecks_ = value; }
  bool PassedPeakWidth() const override { return passedPeakWidth_; }
  void SetPassedPeakWidth(bool value) { passedPeakWidth_ = value; }
  bool PassedTailing() const override { return passedTailing_; }
  void SetPassedTailing(bool value) { passedTailing_ = value; }
  bool PassedColumnOverload() const override { return passedColumnOverload_; }
  void SetPassedColumnOverload(bool value) { passedColumnOverload_ = value; }
  bool PassedNoise() const override { return passedNoise_; }
  void SetPassedNoise(bool value) { passedNoise_ = value; }
  bool PassedSaturated() const override { return passedSaturated_; }
  void SetPassedSaturated(bool value) { passedSaturated_ = value; }
  bool PassedConcave() const override { return passedConcave_; }
  void SetPassedConcave(bool value) { passedConcave_ = value; }
  bool PassedBaselineClipped() const override { return passedBaselineClipped_; }
  void SetPassedBaselineClipped(bool value) { passedBaselineClipped_ = value; }
  bool ResolutionChecksPerformed() const override { return resolutionChecksPerformed_; }
  void SetResolutionChecksPerformed(bool value) { resolutionChecksPerformed_ = value; }
  bool SymmetryChecksPerformed() const override { return symmetryChecksPerformed_; }
  void SetSymmetryChecksPerformed(bool value) { symmetryChecksPerformed_ = value; }
  bool ClassificationChecksPerformed() const override { return classificationChecksPerformed_; }
  // Switches seven statuses at once. Set to true on a fresh object, it turns all of them from
  // NotTested to Failed until their own pass flags are set.
  void SetClassificationChecksPerformed(bool value) { classificationChecksPerformed_ = value; }

  // NotTested when the check was not performed, else Passed or Failed by its flag.
  static ResultStatus ResultOf(bool performed, bool passed);

  ResultStatus ResolutionCheckStatus() const override {
    return ResultOf(resolutionChecksPerformed_, passedResolutionChecks_);
  }
  ResultStatus SymmetryCheckStatus() const override {
    return ResultOf(symmetryChecksPerformed_, passedSymmetryChecks_);
  }
  // This and the six statuses below share the classification flag, so they are NotTested together
  // but pass or fail one by one.
  ResultStatus PeakWidthStatus() const override { return ResultOf(classificationChecksPerformed_, passedPeakWidth_); }
  ResultStatus TailingStatus() const override { return ResultOf(classificationChecksPerformed_, passedTailing_); }
  ResultStatus ColumnOverloadStatus() const override {
    return ResultOf(classificationChecksPerformed_, passedColumnOverload_);
  }
  ResultStatus NoiseStatus() const override { return ResultOf(classificationChecksPerformed_, passedNoise_); }
  ResultStatus SaturatedStatus() const override { return ResultOf(classificationChecksPerformed_, passedSaturated_); }
  ResultStatus ConcaveStatus() const override { return ResultOf(classificationChecksPerformed_, passedConcave_); }
  ResultStatus BaselineClippedStatus() const override {
    return ResultOf(classificationChecksPerformed_, passedBaselineClipped_);
  }

 protected:
  // Works on the stored flags, not on the derived statuses, so the raw pass flag of a check that
  // was not performed is compared as well.
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double measuredResolution_ = 0.0;
  bool passedResolutionChecks_ = false;
  bool passedSymmetryChecks_ = false;
  bool passedPeakWidth_ = false;
  bool passedTailing_ = false;
  bool passedColumnOverload_ = false;
  bool passedNoise_ = false;
  bool passedSaturated_ = false;
  bool passedConcave_ = false;
  bool passedBaselineClipped_ = false;
  // With the performed flags starting at false, the false pass flags above do not read as failures
  // in a new object.
  bool resolutionChecksPerformed_ = false;
  bool symmetryChecksPerformed_ = false;
  bool classificationChecksPerformed_ = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
