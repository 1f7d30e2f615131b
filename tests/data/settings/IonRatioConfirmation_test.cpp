#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/settings/IonRatioConfirmationSettings.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
using Corvane::Data::IonRatioWindowType;

TEST(IonRatioConfirmationTest, FromAComponentEachIonOwnsItsSettings) {
  struct Case { std::int32_t componentWindow; IonRatioWindowType window; };
  for (const Case& c : {Case{1, IonRatioWindowType::Absolute}, Case{0, IonRatioWindowType::Relative},
                        Case{7, IonRatioWindowType::Relative}}) {
    const IonRatioConfirmationSettings settings(true, 0.025, c.componentWindow, {{138, 20, 30}, {110, 5, 10}}, 7);
    EXPECT_EQ(settings.WindowsType, c.window);
    ASSERT_EQ(settings.QualifierIons.size(), 2u);
    const auto& first = *settings.QualifierIons[0];
    EXPECT_DOUBLE_EQ(first.TargetRatio, 20);
    EXPECT_EQ(first.SmoothingData->SmoothingPoints(), 7);
    EXPECT_EQ(first.SmoothingData->SmoothRepeat(), 1);
    EXPECT_EQ(first.IntegrationChoiceItem->Aldane()->Count(), 0u);
    EXPECT_NE(first.SmoothingData, settings.QualifierIons[1]->SmoothingData);
    EXPECT_NE(first.IntegrationChoiceItem, settings.QualifierIons[1]->IntegrationChoiceItem);
    const auto clone = settings.Clone();
    EXPECT_NE(clone->QualifierIons[0], settings.QualifierIons[0]);
    EXPECT_TRUE(clone->Enable);
  }
}

TEST(IonRatioConfirmationTest, MassSettingsCopies) {
  const IonRatioConfirmationMassSettings initialized(true);
  EXPECT_EQ(initialized.IntegrationChoiceItem->Aldane()->Count(), 7u);
  EXPECT_EQ(initialized.SmoothingData->SmoothMethod(), Corvane::Data::SmoothMethod::Gaussian);
  IonRatioConfirmationMassSettings target;
  initialized.CopyTo(&target);
  EXPECT_NE(target.IntegrationChoiceItem, initialized.IntegrationChoiceItem);
  EXPECT_EQ(target.IntegrationChoiceItem->Aldane()->Events()[0],
            initialized.IntegrationChoiceItem->Aldane()->Events()[0]);
  EXPECT_THROW(initialized.CopyTo(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(IonRatioTestResultTest, CopiesCloneTheDetectedPeak) {
  IonRatioTestResult result;
  ASSERT_NE(result.DetectedPeak, nullptr);
  result.Mass = 138;
  const auto clone = result.Clone();
  EXPECT_NE(clone->DetectedPeak, result.DetectedPeak);
  EXPECT_DOUBLE_EQ(clone->Mass, 138);
  result.DetectedPeak.reset();
  EXPECT_EQ(result.Clone()->DetectedPeak, nullptr);
  IntegratedChromatogram chromatogram;
  chromatogram.Peaks = {std::make_shared<Peak>()};
  EXPECT_EQ(chromatogram.Clone()->Peaks[0], chromatogram.Peaks[0]);
  EXPECT_EQ(chromatogram.Clone()->Chromatogram, nullptr);
}

}  // namespace
}  // namespace VelmorPexton::Testing
