/*
 * Holds the outcome of system suitability checks, copied through a read interface and compared by
 * value. ResultOf folds a performed flag and a passed flag into one status.
 */
#include "data/SystemSuitabilityResults.h"

namespace VelmorPexton::Corvane::Data::Business {

SystemSuitabilityResults::SystemSuitabilityResults(const Interfaces::ISystemSuitabilityResultsAccess* source) {
  if (source == nullptr) {
    // A null source is accepted: no accessor is called and the fields stay as initialised.
    return;
  }
  measuredResolution_ = source->MeasuredResolution();
  passedResolutionChecks_ = source->PassedResolutionChecks();
  passedSymmetryChecks_ = source->PassedSymmetryChecks();
  passedPeakWidth_ = source->PassedPeakWidth();
  passedTailing_ = source->PassedTailing();
  passedColumnOverload_ = source->PassedColumnOverload();
  passedNoise_ = source->PassedNoise();
  passedSaturated_ = source->PassedSaturated();
  passedConcave_ = source->PassedConcave();
  passedBaselineClipped_ = source->PassedBaselineClipped();
  // The performed flags travel with the passed flags, because a passed flag alone cannot tell a
  // failed check from one that never ran.
  resolutionChecksPerformed_ = source->ResolutionChecksPerformed();
  symmetryChecksPerformed_ = source->SymmetryChecksPerformed();
  classificationChecksPerformed_ = source->ClassificationChecksPerformed();
}

bool SystemSuitabilityResults::PerformEquals(const ICorvaneDataObject* other, bool) const {
  const auto* that = dynamic_cast<const SystemSuitabilityResults*>(other);
  // The null test guards the reads below; two results with equal passed flags still differ when
  // their performed flags do.
  return that != nullptr &&
         measuredResolution_ == that->measuredResolution_ &&
         passedResolutionChecks_ == that->passedResolutionChecks_ &&
         passedSymmetryChecks_ == that->passedSymmetryChecks_ &&
         passedPeakWidth_ == that->passedPeakWidth_ &&
         passedTailing_ == that->passedTailing_ &&
         passedColumnOverload_ == that->passedColumnOverload_ &&
         passedNoise_ == that->passedNoise_ &&
         passedSaturated_ == that->passedSaturated_ &&
         passedConcave_ == that->passedConcave_ &&
         passedBaselineClipped_ == that->passedBaselineClipped_ &&
         resolutionChecksPerformed_ == that->resolutionChecksPerformed_ &&
         symmetryChecksPerformed_ == that->symmetryChecksPerformed_ &&
         classificationChecksPerformed_ == that->classificationChecksPerformed_;
}

ResultStatus SystemSuitabilityResults::ResultOf(bool performed, bool passed) {
  // performed is tested first, so passed is ignored for a check that did not run: (false, true)
  // gives NotTested, (true, false) gives Failed.
  if (!performed) {
    return ResultStatus::NotTested;
  }
  return passed ? ResultStatus::Passed : ResultStatus::Failed;
}

}  // namespace VelmorPexton::Corvane::Data::Business
