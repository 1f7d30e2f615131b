/*
 * Holds the settings and results of ion ratio confirmation and makes sure that each holder gets
 * its own copies. The confirmation settings own a list of qualifier ions, and each ion carries its
 * own integration and smoothing settings, made by the CopyOf helpers with fallbacks for missing
 * sources. Most copying of an ion ends in CopyFrom, while test values enter through a separate
 * constructor. Results clone their detected peak. The integration copies still share their Aldane
 * event objects with the source.
 */
#include "data/settings/IonRatioConfirmationSettings.h"

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
// Allocates a new object per call, so one holder can change its smoothing without affecting
// another.
std::shared_ptr<SmoothingSettings> OnePointGaussian() {
  auto smoothing = std::make_shared<SmoothingSettings>();
  smoothing->SetSmoothingPoints(1);
  smoothing->SetSmoothRepeat(1);
  smoothing->SetSmoothMethod(SmoothMethod::Gaussian);
  return smoothing;
}
// Copies that belong to the new holder; a missing source gives the defaults.
std::shared_ptr<IntegrationSettings> CopyOf(const Interfaces::IIntegrationSettingsAccess* integration) {
  // A null source gives an empty Aldane event list, not the seven default events. A source whose
  // own Aldane settings are null makes the constructor throw.
  return std::make_shared<IntegrationSettings>(integration);
}
std::shared_ptr<SmoothingSettings> CopyOf(const Interfaces::ISmoothingSettingsAccess* smoothing) {
  return smoothing ? std::make_shared<SmoothingSettings>(smoothing) : OnePointGaussian();
}
}  // namespace

// The flag decides only whether the Aldane events start with the seven defaults; smoothing is set
// up either way.
IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(bool initialize)
    : integrationChoice_(std::make_shared<Business::IntegrationSettings>(initialize)),
      smoothingData_(OnePointGaussian()) {}

// Delegating with true gives a null source complete defaults, events included. The null test is
// needed because CopyFrom throws on null.
IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(
    const Interfaces::IIonRatioConfirmationMassSettingsAccess* access)
    : IonRatioConfirmationMassSettings(true) {
  if (access) CopyFrom(access);
}

// Joins one ion's test values with integration and smoothing settings that come from elsewhere.
// The test is required, while either settings pointer may be null and then falls back through
// CopyOf.
IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(
    const Interfaces::IIonRatioConfirmationTestAccess* access,
    const Interfaces::IIntegrationSettingsAccess* integrationSettings,
    const Interfaces::ISmoothingSettingsAccess* smoothingSettings) {
  if (!access) throw ArgumentNullException("access");
  mz_ = access->MZ(), targetRatio_ = access->TargetRatio(), windowPercent_ = access->WindowPercent();
  integrationChoice_ = CopyOf(integrationSettings);
  smoothingData_ = CopyOf(smoothingSettings);
}

IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(const IonRatioConfirmationMassSettings& other)
    : IIonRatioConfirmationTestAccess(other), IIonRatioConfirmationMassSettingsAccess(other),
      CorvaneDataObject(other) {
  *this = other;
}

// Shares CopyFrom with CopyTo and the interface constructor, so a new field has to be added there
// just once.
IonRatioConfirmationMassSettings& IonRatioConfirmationMassSettings::operator=(
    const IonRatioConfirmationMassSettings& other) {
  if (this == &other) return *this;
  CopyFrom(&other);
  return *this;
}

// Overwrites the target's values and replaces its settings objects; pointers obtained from the
// target earlier are not updated. Copying an object to itself changes nothing.
void IonRatioConfirmationMassSettings::CopyTo(IonRatioConfirmationMassSettings* settings) const {
  if (!settings) throw ArgumentNullException("settings");
  settings->CopyFrom(this);
}

// The integration and smoothing objects are replaced, not edited in place, so anyone still holding
// the old ones sees no change.
void IonRatioConfirmationMassSettings::CopyFrom(
    const Interfaces::IIonRatioConfirmationMassSettingsAccess* massListSettings) {
  if (!massListSettings) throw ArgumentNullException("massListSettings");
  if (massListSettings == this) return;
  mz_ = massListSettings->MZ();
  targetRatio_ = massListSettings->TargetRatio();
  windowPercent_ = massListSettings->WindowPercent();
  integrationChoice_ = CopyOf(massListSettings->IntegrationSettings());
  smoothingData_ = CopyOf(massListSettings->SmoothingData());
}

// Covers the same five members that CopyFrom copies; extend both together.
bool IonRatioConfirmationMassSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&IonRatioConfirmationMassSettings::mz_),
                        Member(&IonRatioConfirmationMassSettings::targetRatio_),
                        Member(&IonRatioConfirmationMassSettings::windowPercent_),
                        Member(&IonRatioConfirmationMassSettings::integrationChoice_),
                        Member(&IonRatioConfirmationMassSettings::smoothingData_));
}

// Builds new mass settings for each ion in the source's order. A null entry becomes an ion with
// default settings, whereas assignment between two settings objects keeps it null.
IonRatioConfirmationSettings::IonRatioConfirmationSettings(
    const Interfaces::IIonRatioConfirmationSettingsAccess* access) {
  if (!access) return;
  enable_ = access->Enable();
  qualifierIonCoelution_ = access->QualifierIonCoelution();
  windowsType_ = access->WindowsType();
  for (const auto& ion : access->QualifierIons()) {
    qualifierIons_.push_back(std::make_shared<IonRatioConfirmationMassSettings>(ion.get()));
  }
}

// Builds the ions from stored test values, giving each the same default integration and the same
// smoothing.
IonRatioConfirmationSettings::IonRatioConfirmationSettings(bool enabled, double coelution,
                                                           std::int32_t componentWindowType,
                                                           const std::vector<IonRatioTestValues>& tests,
                                                           std::int32_t smoothingPoints)
    : qualifierIonCoelution_(coelution),
      enable_(enabled),
      windowsType_(componentWindowType == 1 ? IonRatioWindowType::Absolute : IonRatioWindowType::Relative) {
  // Default construction leaves the event list empty and selects the Morvik detector.
  const IntegrationSettings integration;
  SmoothingSettings smoothing = *OnePointGaussian();
  // Only the point count comes from the caller; one repeat and the Gaussian method remain.
  smoothing.SetSmoothingPoints(smoothingPoints);
  for (const auto& test : tests) {
    // The constructor copies both settings, so passing addresses of local objects is fine and the
    // ions do not share them.
    qualifierIons_.push_back(std::make_shared<IonRatioConfirmationMassSettings>(&test, &integration, &smoothing));
  }
}

IonRatioConfirmationSettings::IonRatioConfirmationSettings(const IonRatioConfirmationSettings& other)
    : IIonRatioConfirmationSettingsAccess(other), CorvaneDataObject(other) {
  *this = other;
}

IonRatioConfirmationSettings& IonRatioConfirmationSettings::operator=(const IonRatioConfirmationSettings& other) {
  // Without this test, self-assignment would clear the list before reading from it.
  if (this == &other) return *this;
  qualifierIonCoelution_ = other.qualifierIonCoelution_, enable_ = other.enable_, windowsType_ = other.windowsType_;
  qualifierIons_.clear();
  // Each ion is cloned so that editing it in one object leaves the other alone; null entries keep
  // their place.
  for (const auto& ion : other.qualifierIons_) qualifierIons_.push_back(ion ? ion->Clone() : nullptr);
  return *this;
}

// Returns a new vector, because a list of mutable pointers does not convert to a list of const
// ones. Changing that vector leaves the settings alone, but its entries are the live ions, so
// later edits to them show through.
std::vector<std::shared_ptr<const Interfaces::IIonRatioConfirmationMassSettingsAccess>>
IonRatioConfirmationSettings::QualifierIons() const {
  return {qualifierIons_.begin(), qualifierIons_.end()};
}

// The ion list takes part in the comparison along with the three plain values.
bool IonRatioConfirmationSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&IonRatioConfirmationSettings::qualifierIonCoelution_),
                        Member(&IonRatioConfirmationSettings::enable_),
                        Member(&IonRatioConfirmationSettings::windowsType_),
                        Member(&IonRatioConfirmationSettings::qualifierIons_));
}

// A null source leaves the result without a detected peak.
IonRatioTestResult::IonRatioTestResult(const Interfaces::IIonRatioTestResultAccess* access) : detectedPeak_(nullptr) {
  if (!access) return;
  passedIonCoelutionTest_ = access->PassedIonCoelutionTest();
  measuredCoelution_ = access->MeasuredCoelution();
  measuredRatio_ = access->MeasuredRatio();
  absWindow_ = access->AbsWindow();
  passedIonRatioTest_ = access->PassedIonRatioTest();
  mass_ = access->Mass();
  const auto peak = access->DetectedPeak();
  // The peak is cloned so that this result does not depend on later changes to the source's peak.
  detectedPeak_ = peak ? peak->Clone() : nullptr;
}

IonRatioTestResult::IonRatioTestResult(const IonRatioTestResult& other) : IIonRatioTestResultAccess(other) {
  *this = other;
}

// Clones the peak as the interface constructor does; a result without one also clears any peak
// held here.
IonRatioTestResult& IonRatioTestResult::operator=(const IonRatioTestResult& other) {
  if (this == &other) return *this;
  passedIonCoelutionTest_ = other.passedIonCoelutionTest_, measuredCoelution_ = other.measuredCoelution_;
  measuredRatio_ = other.measuredRatio_, absWindow_ = other.absWindow_;
  passedIonRatioTest_ = other.passedIonRatioTest_, mass_ = other.mass_;
  detectedPeak_ = other.detectedPeak_ ? other.detectedPeak_->Clone() : nullptr;
  return *this;
}

// The chromatogram is cloned if present, while Peaks is copied by plain member assignment, with no
// Clone call on its contents.
std::shared_ptr<IntegratedChromatogram> IntegratedChromatogram::Clone() const {
  auto clone = std::make_shared<IntegratedChromatogram>();
  clone->Chromatogram = Chromatogram ? Chromatogram->Clone() : nullptr;
  clone->Peaks = Peaks;
  return clone;
}

}  // namespace VelmorPexton::Corvane::Data::Business
