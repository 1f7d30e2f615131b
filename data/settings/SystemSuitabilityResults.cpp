/*
 * Copies and compares the stored outcome of the suitability checks and turns a pair of flags into
 * one status. The copying constructor and PerformEquals go through the same thirteen fields, so a
 * new field has to be added to both. Statuses are not copied, because the header derives them from
 * the copied flags through ResultOf.
 */
#include "data/settings/SystemSuitabilityResults.h"

namespace VelmorPexton::Corvane::Data::Business {

SystemSuitabilityResults::SystemSuitabilityResults(const Interfaces::ISystemSuitabilityResultsAccess* source) {
  // Returning here leaves the in-class initializers in force: resolution 0.0 and all flags false,
  // so every status reads NotTested.
  if (source == nullptr) {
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
  // The performed flags must travel with the passed flags; without them a copied pass would be
  // reported as NotTested.
  resolutionChecksPerformed_ = source->ResolutionChecksPerformed();
  symmetryChecksPerformed_ = source->SymmetryChecksPerformed();
  classificationChecksPerformed_ = source->ClassificationChecksPerformed();
}

bool SystemSuitabilityResults::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&SystemSuitabilityResults::measuredResolution_),
                        Member(&SystemSuitabilityResults::passedResolutionChecks_),
                        Member(&SystemSuitabilityResults::passedSymmetryChecks_),
                        Member(&SystemSuitabilityResults::passedPeakWidth_),
                        Member(&SystemSuitabilityResults::passedTailing_),
                        Member(&SystemSuitabilityResults::passedColumnOverload_),
                        Member(&SystemSuitabilityResults::passedNoise_),
                        Member(&SystemSuitabilityResults::passedSaturated_),
                        Member(&SystemSuitabilityResults::passedConcave_),
                        Member(&SystemSuitabilityResults::passedBaselineClipped_),
                        Member(&SystemSuitabilityResults::resolutionChecksPerformed_),
                        Member(&SystemSuitabilityResults::symmetryChecksPerformed_),
                        Member(&SystemSuitabilityResults::classificationChecksPerformed_));
}

// The performed flag is tested first, so a leftover pass cannot show: (false, true) gives
// NotTested, (true, true) Passed and (true, false) Failed.
ResultStatus SystemSuitabilityResults::ResultOf(bool performed, bool passed) {
  if (!performed) {
    return ResultStatus::NotTested;
  }
  return passed ? ResultStatus::Passed : ResultStatus::Failed;
}

}  // namespace VelmorPexton::Corvane::Data::Business
