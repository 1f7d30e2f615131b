/*
 * Offers each check's outcome in two forms, a plain pass flag and a ResultStatus, through a pure
 * abstract, read-only view. Separate flags report whether the resolution, symmetry and
 * classification groups were performed at all, so a caller can read them before giving a pass flag
 * any meaning. The interface does not itself tie the three kinds of answer together: keeping them
 * consistent is up to the implementing class.
 */
#pragma once
#include <cstdint>

#include "data/core/ResultStatus.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the outcome of the system-suitability checks of one peak.
class ISystemSuitabilityResultsAccess {
 public:
  virtual ~ISystemSuitabilityResultsAccess() = default;

  virtual double MeasuredResolution() const = 0;
  virtual bool PassedResolutionChecks() const = 0;
  virtual bool PassedSymmetryChecks() const = 0;
  virtual bool PassedPeakWidth() const = 0;
  virtual bool PassedTailing() const = 0;
  virtual bool PassedColumnOverload() const = 0;
  virtual bool PassedNoise() const = 0;
  virtual bool PassedSaturated() const = 0;
  virtual bool PassedConcave() const = 0;
  virtual bool PassedBaselineClipped() const = 0;
  virtual bool ResolutionChecksPerformed() const = 0;
  virtual bool SymmetryChecksPerformed() const = 0;
  virtual bool ClassificationChecksPerformed() const = 0;
  virtual ResultStatus ResolutionCheckStatus() const = 0;
  virtual ResultStatus SymmetryCheckStatus() const = 0;
  virtual ResultStatus PeakWidthStatus() const = 0;
  virtual ResultStatus TailingStatus() const = 0;
  virtual ResultStatus ColumnOverloadStatus() const = 0;
  virtual ResultStatus NoiseStatus() const = 0;
  virtual ResultStatus SaturatedStatus() const = 0;
  virtual ResultStatus ConcaveStatus() const = 0;
  virtual ResultStatus BaselineClippedStatus() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
