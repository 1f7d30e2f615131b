/*
 * Checks the settings and results of ion ratio confirmation, mainly what a copy owns and what it
 * shares. Copying the settings gives new qualifier ions with their own smoothing and integration
 * objects, but the integration events inside stay shared. The same rules are tested for clones,
 * for copies made through the access interfaces and for missing sources. Results follow their own
 * rule: a copied result gets a separate detected peak, or none if the source has none.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/settings/IonRatioConfirmationSettings.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
using Corvane::Data::IonRatioWindowType;
namespace Interfaces = Corvane::Data::Interfaces;

TEST(IonRatioConfirmationTest, FromAComponentEachIonOwnsItsSettings) {
  struct Case { std::int32_t componentWindow; IonRatioWindowType window; };
  // Window code 1 means Absolute. Both 0 and the unknown value 7 give Relative, so an unexpected
  // code is accepted without an error.
  for (const Case& c : {Case{1, IonRatioWindowType::Absolute}, Case{0, IonRatioWindowType::Relative},
                        Case{7, IonRatioWindowType::Relative}}) {
    // In each ion triple the second number is the target ratio. The last argument, 7, gives the
    // smoothing points and applies to the ions as a group.
    const IonRatioConfirmationSettings settings(true, 0.025, c.componentWindow, {{138, 20, 30}, {110, 5, 10}}, 7);
    EXPECT_EQ(settings.WindowsType(), c.window);
    ASSERT_EQ(settings.QualifierIonItems().size(), 2u);
    const auto& first = *settings.QualifierIonItems()[0];
    const auto& second = *settings.QualifierIonItems()[1];
    EXPECT_DOUBLE_EQ(first.TargetRatio(), 20);
    EXPECT_EQ(first.SmoothingData()->SmoothingPoints(), 7);
    EXPECT_EQ(first.SmoothingData()->SmoothRepeat(), 1);
    EXPECT_EQ(first.IntegrationChoiceItem()->Aldane()->Count(), 0u);
    // The ions start with equal settings but must not share the objects, or editing the smoothing
    // of one ion would change the other.
    EXPECT_NE(first.SmoothingData(), second.SmoothingData());
    EXPECT_NE(first.IntegrationChoiceItem(), second.IntegrationChoiceItem());
    const auto clone = settings.Clone();
    EXPECT_NE(clone->QualifierIonItems()[0], settings.QualifierIonItems()[0]);
    EXPECT_TRUE(clone->Enable());
  }
}

TEST(IonRatioConfirmationTest, MassSettingsCopies) {
  // With true, an ion starts with the seven default events. Ions built from a component, as in the
  // test before, start with none.
  const IonRatioConfirmationMassSettings initialized(true);
  EXPECT_EQ(initialized.IntegrationChoiceItem()->Aldane()->Count(), 7u);
  EXPECT_EQ(initialized.SmoothingData()->SmoothMethod(), Corvane::Data::SmoothMethod::Gaussian);
  IonRatioConfirmationMassSettings target;
  initialized.CopyTo(&target);
  // The target gets an integration object of its own, yet its first event is the very object the
  // source holds.
  EXPECT_NE(target.IntegrationChoiceItem(), initialized.IntegrationChoiceItem());
  EXPECT_EQ((*target.IntegrationChoiceItem()->Aldane())[0], (*initialized.IntegrationChoiceItem()->Aldane())[0]);
  EXPECT_THROW(initialized.CopyTo(nullptr), Corvane::Data::ArgumentNullException);
  EXPECT_THROW(target.CopyFrom(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(IonRatioConfirmationTest, CopiesThroughTheAccessInterfaces) {
  IonRatioConfirmationMassSettings ion(true);
  // The three numbers differ from one another, so a copy that mixes them up fails.
  ion.SetMZ(138.1), ion.SetTargetRatio(25), ion.SetWindowPercent(15);
  ion.SmoothingData()->SetSmoothingPoints(9);
  // Going through the interface reference selects the constructor that reads a source by its
  // accessors, instead of the ordinary copy of the same class.
  const Interfaces::IIonRatioConfirmationMassSettingsAccess& ionAccess = ion;
  const IonRatioConfirmationMassSettings copy(&ionAccess);
  EXPECT_DOUBLE_EQ(copy.MZ(), 138.1);
  EXPECT_DOUBLE_EQ(copy.TargetRatio(), 25);
  EXPECT_DOUBLE_EQ(copy.WindowPercent(), 15);
  EXPECT_EQ(copy.SmoothingData()->SmoothingPoints(), 9);
  EXPECT_NE(copy.SmoothingData(), ion.SmoothingData());
  EXPECT_NE(copy.IntegrationSettings(), ion.IntegrationSettings());
  EXPECT_EQ((*copy.IntegrationChoiceItem()->Aldane())[3], (*ion.IntegrationChoiceItem()->Aldane())[3]);
  // No source: the settings of a new qualifier ion, with the default events.
  const IonRatioConfirmationMassSettings none(static_cast<const Interfaces::IIonRatioConfirmationMassSettingsAccess*>(nullptr));
  EXPECT_EQ(none.IntegrationChoiceItem()->Aldane()->Count(), 7u);
  EXPECT_DOUBLE_EQ(none.MZ(), 0);
  // From a test with missing settings: their defaults.
  const IonRatioTestValues test(200, 10, 20);
  // The test supplies the mass, and the two null arguments are allowed: one smoothing point and no
  // events. Having no source at all gives seven events instead, and a missing test is refused.
  const IonRatioConfirmationMassSettings fromTest(&test, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(fromTest.MZ(), 200);
  EXPECT_EQ(fromTest.SmoothingData()->SmoothingPoints(), 1);
  EXPECT_EQ(fromTest.IntegrationChoiceItem()->Aldane()->Count(), 0u);
  EXPECT_THROW(IonRatioConfirmationMassSettings(nullptr, nullptr, nullptr), Corvane::Data::ArgumentNullException);

  IonRatioConfirmationSettings settings;
  settings.SetEnable(true), settings.SetQualifierIonCoelution(0.05), settings.SetWindowsType(IonRatioWindowType::Relative);
  // The ion is copied into the list, so later edits to the local one would not reach these
  // settings directly.
  settings.QualifierIonItems().push_back(std::make_shared<IonRatioConfirmationMassSettings>(ion));
  const Interfaces::IIonRatioConfirmationSettingsAccess& access = settings;
  ASSERT_EQ(access.QualifierIons().size(), 1u);
  // The interface hands out the very ions the settings hold. Building new settings from it, as
  // done next, has to create new ions.
  EXPECT_EQ(access.QualifierIons()[0].get(), settings.QualifierIonItems()[0].get());
  const IonRatioConfirmationSettings copied(&access);
  EXPECT_TRUE(copied.Enable());
  EXPECT_DOUBLE_EQ(copied.QualifierIonCoelution(), 0.05);
  EXPECT_EQ(copied.WindowsType(), IonRatioWindowType::Relative);
  ASSERT_EQ(copied.QualifierIonItems().size(), 1u);
  EXPECT_NE(copied.QualifierIonItems()[0], settings.QualifierIonItems()[0]);
  EXPECT_DOUBLE_EQ(copied.QualifierIonItems()[0]->TargetRatio(), 25);
  const IonRatioConfirmationSettings empty(static_cast<const Interfaces::IIonRatioConfirmationSettingsAccess*>(nullptr));
  EXPECT_TRUE(empty.QualifierIons().empty());
  // Without a source the window is Absolute. The copied settings were set to Relative so that a
  // lost value would be noticed.
  EXPECT_EQ(empty.WindowsType(), IonRatioWindowType::Absolute);
}

TEST(IonRatioTestResultTest, CopiesCloneTheDetectedPeak) {
  IonRatioTestResult result;
  ASSERT_NE(result.DetectedPeak(), nullptr);
  result.SetMass(138);
  const auto clone = result.Clone();
  EXPECT_NE(clone->DetectedPeak(), result.DetectedPeak());
  EXPECT_DOUBLE_EQ(clone->Mass(), 138);
  // Clearing the peak is allowed, and cloning must cope with it: the clone has no peak either,
  // instead of a new empty one.
  result.SetDetectedPeak(nullptr);
  EXPECT_EQ(result.Clone()->DetectedPeak(), nullptr);
  IntegratedChromatogram chromatogram;
  chromatogram.Peaks = {std::make_shared<Peak>()};
  // This clone is shallower than that of the result: the list is copied, but the peaks in it are
  // shared.
  EXPECT_EQ(chromatogram.Clone()->Peaks[0], chromatogram.Peaks[0]);
  EXPECT_EQ(chromatogram.Clone()->Chromatogram, nullptr);
}

TEST(IonRatioTestResultTest, BuiltFromItsAccessInterface) {
  IonRatioTestResult source;
  source.SetPassedIonCoelutionTest(true), source.SetMeasuredCoelution(0.02), source.SetMeasuredRatio(0.4);
  source.SetAbsWindow(0.1), source.SetPassedIonRatioTest(true), source.SetMass(110.5);
  const Interfaces::IIonRatioTestResultAccess& access = source;
  // The source was created with a peak, and the copy must have a peak at another address.
  const IonRatioTestResult copy(&access);
  EXPECT_TRUE(copy.PassedIonCoelutionTest());
  EXPECT_DOUBLE_EQ(copy.MeasuredCoelution(), 0.02);
  EXPECT_DOUBLE_EQ(copy.MeasuredRatio(), 0.4);
  EXPECT_DOUBLE_EQ(copy.AbsWindow(), 0.1);
  EXPECT_TRUE(copy.PassedIonRatioTest());
  EXPECT_DOUBLE_EQ(copy.Mass(), 110.5);
  ASSERT_NE(copy.DetectedPeak(), nullptr);
  EXPECT_NE(copy.DetectedPeak(), source.DetectedPeak());
  // A source without a peak gives none; no source gives zeros and no peak.
  source.SetDetectedPeak(nullptr);
  EXPECT_EQ(IonRatioTestResult(&access).DetectedPeak(), nullptr);
  const IonRatioTestResult none(static_cast<const Interfaces::IIonRatioTestResultAccess*>(nullptr));
  // Differs from a default-built result, which does come with a peak. Code that accepts a null
  // source has to check for a missing peak.
  EXPECT_EQ(none.DetectedPeak(), nullptr);
  EXPECT_FALSE(none.PassedIonRatioTest());
  EXPECT_DOUBLE_EQ(none.Mass(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
