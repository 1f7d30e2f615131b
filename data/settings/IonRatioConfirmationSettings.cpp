#include "data/settings/IonRatioConfirmationSettings.h"

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
std::shared_ptr<SmoothingSettings> OnePointGaussian() {
  auto smoothing = std::make_shared<SmoothingSettings>();
  smoothing->SetSmoothingPoints(1);
  smoothing->SetSmoothRepeat(1);
  smoothing->SetSmoothMethod(SmoothMethod::Gaussian);
  return smoothing;
}
}  // namespace

IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(bool initialize)
    : IntegrationChoiceItem(std::make_shared<IntegrationSettings>(initialize)), SmoothingData(OnePointGaussian()) {}

IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(const IonRatioTestValues& test,
                                                                   const IntegrationSettings& integration,
                                                                   const SmoothingSettings& smoothing)
    : MZ(test.MZ), TargetRatio(test.TargetRatio), WindowPercent(test.WindowPercent),
      IntegrationChoiceItem(std::make_shared<IntegrationSettings>(integration)),
      SmoothingData(std::make_shared<SmoothingSettings>(smoothing)) {}

IonRatioConfirmationMassSettings::IonRatioConfirmationMassSettings(const IonRatioConfirmationMassSettings& other) {
  *this = other;
}

IonRatioConfirmationMassSettings& IonRatioConfirmationMassSettings::operator=(
    const IonRatioConfirmationMassSettings& other) {
  if (this == &other) return *this;
  MZ = other.MZ, TargetRatio = other.TargetRatio, WindowPercent = other.WindowPercent;
  IntegrationChoiceItem = other.IntegrationChoiceItem
                              ? std::make_shared<IntegrationSettings>(*other.IntegrationChoiceItem)
                              : std::make_shared<IntegrationSettings>();
  SmoothingData = other.SmoothingData ? std::make_shared<SmoothingSettings>(*other.SmoothingData) : OnePointGaussian();
  return *this;
}

void IonRatioConfirmationMassSettings::CopyTo(IonRatioConfirmationMassSettings* settings) const {
  if (!settings) throw ArgumentNullException("settings");
  *settings = *this;
}

IonRatioConfirmationSettings::IonRatioConfirmationSettings(bool enabled, double coelution,
                                                           std::int32_t componentWindowType,
                                                           const std::vector<IonRatioTestValues>& tests,
                                                           std::int32_t smoothingPoints)
    : QualifierIonCoelution(coelution),
      Enable(enabled),
      WindowsType(componentWindowType == 1 ? IonRatioWindowType::Absolute : IonRatioWindowType::Relative) {
  const IntegrationSettings integration;
  SmoothingSettings smoothing = *OnePointGaussian();
  smoothing.SetSmoothingPoints(smoothingPoints);
  for (const auto& test : tests) {
    QualifierIons.push_back(std::make_shared<IonRatioConfirmationMassSettings>(test, integration, smoothing));
  }
}

IonRatioConfirmationSettings::IonRatioConfirmationSettings(const IonRatioConfirmationSettings& other) { *this = other; }

IonRatioConfirmationSettings& IonRatioConfirmationSettings::operator=(const IonRatioConfirmationSettings& other) {
  if (this == &other) return *this;
  QualifierIonCoelution = other.QualifierIonCoelution, Enable = other.Enable, WindowsType = other.WindowsType;
  QualifierIons.clear();
  for (const auto& ion : other.QualifierIons) QualifierIons.push_back(ion ? ion->Clone() : nullptr);
  return *this;
}

IonRatioTestResult::IonRatioTestResult(const IonRatioTestResult& other) { *this = other; }

IonRatioTestResult& IonRatioTestResult::operator=(const IonRatioTestResult& other) {
  if (this == &other) return *this;
  PassedIonCoelutionTest = other.PassedIonCoelutionTest, MeasuredCoelution = other.MeasuredCoelution;
  MeasuredRatio = other.MeasuredRatio, AbsWindow = other.AbsWindow, PassedIonRatioTest = other.PassedIonRatioTest;
  Mass = other.Mass;
  DetectedPeak = other.DetectedPeak ? other.DetectedPeak->Clone() : nullptr;
  return *this;
}

std::shared_ptr<IntegratedChromatogram> IntegratedChromatogram::Clone() const {
  auto clone = std::make_shared<IntegratedChromatogram>();
  clone->Chromatogram = Chromatogram ? Chromatogram->Clone() : nullptr;
  clone->Peaks = Peaks;
  return clone;
}

}  // namespace VelmorPexton::Corvane::Data::Business
