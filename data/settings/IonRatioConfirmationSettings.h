#pragma once
// Ion-ratio confirmation of a quantified compound: the qualifier ions with their own
// integration and smoothing, and the outcome of one test.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/core/CorvaneDataObject.h"
#include "data/settings/IIonRatioConfirmationMassSettingsAccess.h"
#include "data/settings/IIonRatioConfirmationSettingsAccess.h"
#include "data/settings/IIonRatioConfirmationTestAccess.h"
#include "data/settings/IIonRatioTestResultAccess.h"
#include "data/settings/IntegrationSettings.h"
#include "data/settings/IonRatioWindowType.h"
#include "data/settings/Peak.h"
#include "data/settings/SmoothingSettings.h"

namespace VelmorPexton::Corvane::Data::Business {

// One qualifier ion as a component stores it: its mass, expected ratio and window.
struct IonRatioTestValues : public Interfaces::IIonRatioConfirmationTestAccess {
  IonRatioTestValues() = default;
  IonRatioTestValues(double mz, double targetRatio, double windowPercent)
      : Mz(mz), Target(targetRatio), Window(windowPercent) {}
  double MZ() const override { return Mz; }
  double TargetRatio() const override { return Target; }
  double WindowPercent() const override { return Window; }
  double Mz = 0, Target = 0, Window = 0;
};

class IonRatioConfirmationMassSettings : public CorvaneDataObject,
                                         public virtual Interfaces::IIonRatioConfirmationMassSettingsAccess {
 public:
  // With `initialize` the integration holds the seven default integrator events; smoothing is
  // one Gaussian pass over one point.
  explicit IonRatioConfirmationMassSettings(bool initialize = false);
  // Copies of the source's values and settings (the integrator events are shared); a missing
  // source gives the settings made with `initialize`.
  explicit IonRatioConfirmationMassSettings(const Interfaces::IIonRatioConfirmationMassSettingsAccess* access);
  // The test's values (a missing test is refused: "access") with copies of the two settings
  // (either missing gives its defaults).
  IonRatioConfirmationMassSettings(const Interfaces::IIonRatioConfirmationTestAccess* access,
                                   const Interfaces::IIntegrationSettingsAccess* integrationSettings,
                                   const Interfaces::ISmoothingSettingsAccess* smoothingSettings);
  // Copies own their integration and smoothing settings (the integrator events are shared).
  IonRatioConfirmationMassSettings(const IonRatioConfirmationMassSettings& other);
  IonRatioConfirmationMassSettings& operator=(const IonRatioConfirmationMassSettings& other);
  std::shared_ptr<IonRatioConfirmationMassSettings> Clone() const {
    return std::make_shared<IonRatioConfirmationMassSettings>(*this);
  }
  // A missing target is refused ("settings").
  void CopyTo(IonRatioConfirmationMassSettings* settings) const;
  // The source's values and copies of its settings; a missing source is refused
  // ("massListSettings").
  void CopyFrom(const Interfaces::IIonRatioConfirmationMassSettingsAccess* massListSettings);

  double MZ() const noexcept override { return mz_; }
  void SetMZ(double value) noexcept { mz_ = value; }
  double TargetRatio() const noexcept override { return targetRatio_; }
  void SetTargetRatio(double value) noexcept { targetRatio_ = value; }
  double WindowPercent() const noexcept override { return windowPercent_; }
  void SetWindowPercent(double value) noexcept { windowPercent_ = value; }
  const std::shared_ptr<Business::IntegrationSettings>& IntegrationChoiceItem() const noexcept {
    return integrationChoice_;
  }
  void SetIntegrationChoiceItem(std::shared_ptr<Business::IntegrationSettings> value) {
    integrationChoice_ = std::move(value);
  }
  const Business::IntegrationSettings* IntegrationSettings() const noexcept override {
    return integrationChoice_.get();
  }
  const SmoothingSettings* SmoothingData() const noexcept override { return smoothingData_.get(); }
  SmoothingSettings* SmoothingData() noexcept { return smoothingData_.get(); }
  void SetSmoothingData(std::shared_ptr<SmoothingSettings> value) { smoothingData_ = std::move(value); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double mz_ = 0, targetRatio_ = 0, windowPercent_ = 0;
  std::shared_ptr<Business::IntegrationSettings> integrationChoice_;
  std::shared_ptr<SmoothingSettings> smoothingData_;
};

class IonRatioConfirmationSettings : public CorvaneDataObject,
                                     public virtual Interfaces::IIonRatioConfirmationSettingsAccess {
 public:
  using QualifierIonList = std::vector<std::shared_ptr<IonRatioConfirmationMassSettings>>;

  IonRatioConfirmationSettings() = default;
  // The source's switches and window and a copy of each of its qualifier ions, in order; a
  // missing source gives the defaults.
  explicit IonRatioConfirmationSettings(const Interfaces::IIonRatioConfirmationSettingsAccess* access);
  // From a processing-method component: `componentWindowType` is the component's own window
  // type, whose values run the other way (1 absolute, 0 relative).
  IonRatioConfirmationSettings(bool enabled, double coelution, std::int32_t componentWindowType,
                               const std::vector<IonRatioTestValues>& tests, std::int32_t smoothingPoints);
  // Clones of every qualifier ion.
  IonRatioConfirmationSettings(const IonRatioConfirmationSettings& other);
  IonRatioConfirmationSettings& operator=(const IonRatioConfirmationSettings& other);
  std::shared_ptr<IonRatioConfirmationSettings> Clone() const {
    return std::make_shared<IonRatioConfirmationSettings>(*this);
  }

  double QualifierIonCoelution() const noexcept override { return qualifierIonCoelution_; }
  void SetQualifierIonCoelution(double value) noexcept { qualifierIonCoelution_ = value; }
  bool Enable() const noexcept override { return enable_; }
  void SetEnable(bool value) noexcept { enable_ = value; }
  IonRatioWindowType WindowsType() const noexcept override { return windowsType_; }
  void SetWindowsType(IonRatioWindowType value) noexcept { windowsType_ = value; }
  std::vector<std::shared_ptr<const Interfaces::IIonRatioConfirmationMassSettingsAccess>> QualifierIons()
      const override;
  QualifierIonList& QualifierIonItems() noexcept { return qualifierIons_; }
  const QualifierIonList& QualifierIonItems() const noexcept { return qualifierIons_; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double qualifierIonCoelution_ = 0;
  bool enable_ = false;
  IonRatioWindowType windowsType_ = IonRatioWindowType::Absolute;
  QualifierIonList qualifierIons_;
};

class IonRatioTestResult : public virtual Interfaces::IIonRatioTestResultAccess {
 public:
  IonRatioTestResult() = default;
  // The source's values with a clone of its detected peak; without a source every value is 0
  // or false and there is no detected peak.
  explicit IonRatioTestResult(const Interfaces::IIonRatioTestResultAccess* access);
  // Member-wise with a clone of the detected peak (none stays none).
  IonRatioTestResult(const IonRatioTestResult& other);
  IonRatioTestResult& operator=(const IonRatioTestResult& other);
  std::shared_ptr<IonRatioTestResult> Clone() const { return std::make_shared<IonRatioTestResult>(*this); }

  bool PassedIonCoelutionTest() const noexcept override { return passedIonCoelutionTest_; }
  void SetPassedIonCoelutionTest(bool value) noexcept { passedIonCoelutionTest_ = value; }
  double MeasuredCoelution() const noexcept override { return measuredCoelution_; }
  void SetMeasuredCoelution(double value) noexcept { measuredCoelution_ = value; }
  double MeasuredRatio() const noexcept override { return measuredRatio_; }
  void SetMeasuredRatio(double value) noexcept { measuredRatio_ = value; }
  double AbsWindow() const noexcept override { return absWindow_; }
  void SetAbsWindow(double value) noexcept { absWindow_ = value; }
  bool PassedIonRatioTest() const noexcept override { return passedIonRatioTest_; }
  void SetPassedIonRatioTest(bool value) noexcept { passedIonRatioTest_ = value; }
  double Mass() const noexcept override { return mass_; }
  void SetMass(double value) noexcept { mass_ = value; }
  std::shared_ptr<Peak> DetectedPeak() const override { return detectedPeak_; }
  void SetDetectedPeak(std::shared_ptr<Peak> value) { detectedPeak_ = std::move(value); }

 private:
  bool passedIonCoelutionTest_ = false;
  double measuredCoelution_ = 0, measuredRatio_ = 0, absWindow_ = 0;
  bool passedIonRatioTest_ = false;
  double mass_ = 0;
  std::shared_ptr<Peak> detectedPeak_ = std::make_shared<Peak>();
};

// A baseline drawn by hand between two points.
struct ManualBaseline {
  double LeftTime = 0, RightTime = 0, LeftIntensity = 0, RightIntensity = 0;
};

// A chromatogram with its detected peaks.
class IntegratedChromatogram {
 public:
  std::shared_ptr<ChromatogramSignal> Chromatogram;
  std::vector<std::shared_ptr<Peak>> Peaks;
  // A clone of the signal (none stays none) and the same peaks.
  std::shared_ptr<IntegratedChromatogram> Clone() const;
};

}  // namespace VelmorPexton::Corvane::Data::Business
