#pragma once
// Ion-ratio confirmation of a quantified compound: the qualifier ions with their own
// integration and smoothing, and the outcome of one test.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/settings/IntegrationSettings.h"
#include "data/settings/IonRatioWindowType.h"
#include "data/settings/Peak.h"
#include "data/settings/SmoothingSettings.h"

namespace VelmorPexton::Corvane::Data::Business {

// One qualifier ion as a component stores it: its mass, expected ratio and window.
struct IonRatioTestValues {
  double MZ = 0, TargetRatio = 0, WindowPercent = 0;
};

class IonRatioConfirmationMassSettings {
 public:
  // With `initialize` the integration holds the seven default integrator events; smoothing is
  // one Gaussian pass over one point.
  explicit IonRatioConfirmationMassSettings(bool initialize = false);
  IonRatioConfirmationMassSettings(const IonRatioTestValues& test, const IntegrationSettings& integration,
                                   const SmoothingSettings& smoothing);
  // Copies own their integration and smoothing settings (the integrator events are shared).
  IonRatioConfirmationMassSettings(const IonRatioConfirmationMassSettings& other);
  IonRatioConfirmationMassSettings& operator=(const IonRatioConfirmationMassSettings& other);
  std::shared_ptr<IonRatioConfirmationMassSettings> Clone() const {
    return std::make_shared<IonRatioConfirmationMassSettings>(*this);
  }
  // A missing target is refused ("settings").
  void CopyTo(IonRatioConfirmationMassSettings* settings) const;
  void CopyFrom(const IonRatioConfirmationMassSettings& massListSettings) { *this = massListSettings; }

  double MZ = 0, TargetRatio = 0, WindowPercent = 0;
  std::shared_ptr<IntegrationSettings> IntegrationChoiceItem;
  std::shared_ptr<SmoothingSettings> SmoothingData;
};

class IonRatioConfirmationSettings {
 public:
  IonRatioConfirmationSettings() = default;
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

  double QualifierIonCoelution = 0;
  bool Enable = false;
  IonRatioWindowType WindowsType = IonRatioWindowType::Absolute;
  std::vector<std::shared_ptr<IonRatioConfirmationMassSettings>> QualifierIons;
};

class IonRatioTestResult {
 public:
  IonRatioTestResult() = default;
  // Member-wise with a clone of the detected peak (none stays none).
  IonRatioTestResult(const IonRatioTestResult& other);
  IonRatioTestResult& operator=(const IonRatioTestResult& other);
  std::shared_ptr<IonRatioTestResult> Clone() const { return std::make_shared<IonRatioTestResult>(*this); }

  bool PassedIonCoelutionTest = false;
  double MeasuredCoelution = 0, MeasuredRatio = 0, AbsWindow = 0;
  bool PassedIonRatioTest = false;
  double Mass = 0;
  std::shared_ptr<Peak> DetectedPeak = std::make_shared<Peak>();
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
