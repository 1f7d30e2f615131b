/*
 * Combines a peak and its suitability results in one object that can be used through either base.
 * Peak data comes from the inherited Peak, while each suitability getter forwards to a results
 * object held by value. That object is filled once in the constructor and has no setter here, so
 * the pointer passed in need not outlive the call.
 */
#pragma once
#include "data/settings/ISystemSuitabilityResultsAccess.h"
#include "data/settings/Peak.h"
#include "data/settings/SystemSuitabilityResults.h"

namespace VelmorPexton::Corvane::Data::Business {

// A detected peak together with its own copy of its system-suitability results.
class PeakWithSuitability : public Peak, public Interfaces::ISystemSuitabilityResultsAccess {
 public:
  // The peak's values and a copy of the results; missing results give the defaults.
  PeakWithSuitability(const Peak& peak, const Interfaces::ISystemSuitabilityResultsAccess* results)
      : Peak(peak), suitabilityResults_(results) {}

  // The forwarders need no null check, because the results member exists even when the constructor
  // was given no results. A pure virtual method added to the interface needs a forwarder here too,
  // or the class becomes abstract.
  double MeasuredResolution() const override { return suitabilityResults_.MeasuredResolution(); }
  bool PassedResolutionChecks() const override { return suitabilityResults_.PassedResolutionChecks(); }
  bool PassedSymmetryChecks() const override { return suitabilityResults_.PassedSymmetryChecks(); }
  bool PassedPeakWidth() const override { return suitabilityResults_.PassedPeakWidth(); }
  bool PassedTailing() const override { return suitabilityResults_.PassedTailing(); }
  bool PassedColumnOverload() const override { return suitabilityResults_.PassedColumnOverload(); }
  bool PassedNoise() const override { return suitabilityResults_.PassedNoise(); }
  bool PassedSaturated() const override { return suitabilityResults_.PassedSaturated(); }
  bool PassedConcave() const override { return suitabilityResults_.PassedConcave(); }
  bool PassedBaselineClipped() const override { return suitabilityResults_.PassedBaselineClipped(); }
  bool ResolutionChecksPerformed() const override { return suitabilityResults_.ResolutionChecksPerformed(); }
  bool SymmetryChecksPerformed() const override { return suitabilityResults_.SymmetryChecksPerformed(); }
  bool ClassificationChecksPerformed() const override { return suitabilityResults_.ClassificationChecksPerformed(); }
  // Statuses are passed on as the results object reports them; nothing here derives them from the
  // flags above or checks that the two agree.
  ResultStatus ResolutionCheckStatus() const override { return suitabilityResults_.ResolutionCheckStatus(); }
  ResultStatus SymmetryCheckStatus() const override { return suitabilityResults_.SymmetryCheckStatus(); }
  ResultStatus PeakWidthStatus() const override { return suitabilityResults_.PeakWidthStatus(); }
  ResultStatus TailingStatus() const override { return suitabilityResults_.TailingStatus(); }
  ResultStatus ColumnOverloadStatus() const override { return suitabilityResults_.ColumnOverloadStatus(); }
  ResultStatus NoiseStatus() const override { return suitabilityResults_.NoiseStatus(); }
  ResultStatus SaturatedStatus() const override { return suitabilityResults_.SaturatedStatus(); }
  ResultStatus ConcaveStatus() const override { return suitabilityResults_.ConcaveStatus(); }
  ResultStatus BaselineClippedStatus() const override { return suitabilityResults_.BaselineClippedStatus(); }

 protected:
  // A null other, or one that is not a PeakWithSuitability, compares unequal. The deep flag
  // affects only the Peak part, as the results go through DeepEquals whatever its value.
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  // Being a value, it is copied along with the peak, so two copies of this object do not share
  // results.
  SystemSuitabilityResults suitabilityResults_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
