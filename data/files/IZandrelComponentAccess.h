/*
 * Describes one compound's settings as pure virtual const getters, so code that locates peaks,
 * integrates or calibrates can read them without knowing how they are stored. The component joins
 * several settings interfaces by virtual inheritance, which leaves one shared copy of a base that
 * more than one of them might have. From the component a caller reaches the ion-ratio settings by
 * reference, and from there the list of single tests. Calibration and quality-control levels come
 * in a similar way, as lists of plain pointers the caller does not own.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/files/ILevelWithSimpleReplicates.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IFindSettingsAccess.h"
#include "data/settings/IIonRatioConfirmationTestAccess.h"
#include "data/settings/IManualNoiseAccess.h"
#include "data/settings/IPeakChromatogramSettingsAccess.h"
#include "data/settings/IPeakLocationSettingsAccess.h"
#include "data/settings/IPeakPuritySettingsAccess.h"
#include "data/settings/IQualityControlLevelAccess.h"
#include "data/settings/ISystemSuitabilitySettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/IonRatioMethod.h"
#include "data/settings/Origin.h"
#include "data/settings/PeakDetector.h"
#include "data/settings/RegressionMethod.h"
#include "data/settings/ResponseIndex.h"
#include "data/settings/Weighting.h"
#include "data/settings/ZandrelIonRatioWindowType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A component's ion-ratio confirmation: the qualifier ions that must stand in their expected
// ratios to the quantifier ion.
class IZandrelIonRatioTestSettingsAccess {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to this interface.
  virtual ~IZandrelIonRatioTestSettingsAccess() = default;
  virtual bool Enabled() const = 0;
  virtual std::int32_t Standard() const = 0;
  virtual IonRatioMethod Method() const = 0;
  virtual ZandrelIonRatioWindowType WindowType() const = 0;
  virtual double QualifierIonCoelution() const = 0;
  // The vector is a fresh copy on each call, but the tests it points to are not: do not delete
  // them, and do not keep the pointers longer than the component lives.
  virtual std::vector<const IIonRatioConfirmationTestAccess*> IonRatioConfirmationTests() const = 0;
};

// A compound a processing method quantifies: how its peak is found and integrated, how it is
// calibrated and which checks its results must pass. Lists and setting groups point into the
// component and stay valid as long as it does.
class IZandrelComponentAccess : public virtual IPeakLocationSettingsAccess,
                                public virtual IFindSettingsAccess,
                                public virtual IManualNoiseAccess,
                                public virtual IPeakChromatogramSettingsAccess,
                                public virtual IPeakPuritySettingsAccess,
                                public virtual ISystemSuitabilitySettingsAccess {
 public:
  virtual std::string Name() const = 0;

  // Integration.
  virtual std::vector<Business::IntegratorEvent> IntegratorEvents() const = 0;
  // A shared_ptr can be empty, so test this one and TevisSettings before use; IonRatioConfirmation
  // returns a reference and needs no such test.
  virtual std::shared_ptr<const IMorvikRawSettingsAccess> MorvikSettings() const = 0;
  virtual std::shared_ptr<const ITevisSettingsAccess> TevisSettings() const = 0;
  virtual PeakDetector PeakDetectionAlgorithm() const = 0;
  virtual std::int32_t SmoothingPoints() const = 0;
  virtual const IZandrelIonRatioTestSettingsAccess& IonRatioConfirmation() const = 0;

  // Calibration.
  virtual std::vector<const ILevelWithSimpleReplicates*> CalibrationLevels() const = 0;
  virtual std::vector<const IQualityControlLevelAccess*> QcLevels() const = 0;
  virtual RegressionMethod CalibrationCurve() const = 0;
  // The return type is written Data::Weighting because the method's own name hides the type inside
  // this class; Origin below has the same need.
  virtual Data::Weighting Weighting() const = 0;
  virtual Data::Origin Origin() const = 0;
  virtual ResponseIndex Response() const = 0;
  virtual std::string Units() const = 0;
  virtual std::string InternalStandard() const = 0;
  virtual double ContributionOfISTDToTarget() const = 0;
  virtual double ContributionOfTargetToISTD() const = 0;
  virtual double ISTDAmount() const = 0;
  virtual std::string ISTDUnits() const = 0;
  // 1 for an internal standard, else 0.
  virtual std::int32_t ComponentType() const = 0;

  // Calibration and detection limits.
  virtual double CarryoverLimitThreshold() const = 0;
  virtual double DetectionLimitThreshold() const = 0;
  virtual double LinearityLimitThreshold() const = 0;
  virtual double QuantitationLimitThreshold() const = 0;
  virtual double RSquaredThreshold() const = 0;
  virtual double LimitOfReporting() const = 0;
  virtual double AreaThresholdLimit() const = 0;
  virtual double HeightThresholdLimit() const = 0;

  virtual bool UseAsRtReference() const = 0;
  virtual double DisplayWindowWidth() const = 0;
  virtual double FitThreshold() const = 0;
  virtual std::int32_t InstrumentIndex() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
