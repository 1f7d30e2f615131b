/*
 * Covers the small settings and result records around a peak, and two peak types that carry extra
 * results. Most tests follow one pattern: set values apart from the defaults, copy or clone, then
 * change the source and check that the copy stays as it was. Tables of member pointers run the
 * same check over many similar properties, so a new property needs a row there to be covered. The
 * decorated peaks combine a peak with a results object, and their tests show which of the two
 * answers and that both are copied at construction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/settings/PeakPuritySettings.h"
#include "data/settings/PeakWithSignalToNoise.h"
#include "data/settings/PeakWithSuitability.h"
#include "data/settings/QualityControlLevel.h"
#include "data/settings/Replicate.h"
#include "data/settings/SmoothingSettings.h"
#include "data/settings/SystemSuitabilityResults.h"
#include "data/settings/SystemSuitabilitySettings.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// The defaults 1, 1 and Gaussian are replaced by 7, 3 and MovingMean, so a value that the copy
// misses would fall back visibly. A null source gives the defaults.
TEST(SmoothingSettingsTest, DefaultsCopiesAndClones) {
  const SmoothingSettings defaults;
  EXPECT_EQ(defaults.SmoothingPoints(), 1);
  EXPECT_EQ(defaults.SmoothRepeat(), 1);
  EXPECT_EQ(defaults.SmoothMethod(), SmoothMethod::Gaussian);

  SmoothingSettings source;
  source.SetSmoothingPoints(7);
  source.SetSmoothRepeat(3);
  source.SetSmoothMethod(SmoothMethod::MovingMean);
  const SmoothingSettings copy(&source);
  EXPECT_EQ(copy.SmoothingPoints(), 7);
  EXPECT_EQ(copy.SmoothRepeat(), 3);
  EXPECT_EQ(copy.SmoothMethod(), SmoothMethod::MovingMean);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_FALSE(copy.Equals(&defaults));

  const auto clone = source.Clone();
  // Changed only after cloning: the clone must still answer 7.
  source.SetSmoothingPoints(9);
  EXPECT_EQ(clone->SmoothingPoints(), 7);

  const SmoothingSettings fromNothing(nullptr);
  EXPECT_TRUE(fromNothing.Equals(&defaults));
}

TEST(PeakPuritySettingsTest, DefaultsAreZeroAndCopyTakesEveryValue) {
  const PeakPuritySettings defaults;
  EXPECT_EQ(defaults.DesiredPeakCoverage(), 0.0);
  EXPECT_FALSE(defaults.EnableDetection());
  EXPECT_FALSE(defaults.LimitWavelengthRange());
  EXPECT_EQ(defaults.MaximumWavelength(), 0.0);
  EXPECT_EQ(defaults.MinimumWavelength(), 0.0);
  EXPECT_EQ(defaults.ScanThreshold(), 0);

  PeakPuritySettings source;
  source.SetDesiredPeakCoverage(95.0);
  source.SetEnableDetection(true);
  source.SetLimitWavelengthRange(true);
  source.SetMaximumWavelength(400.0);
  source.SetMinimumWavelength(200.0);
  source.SetScanThreshold(5);
  const PeakPuritySettings copy(&source);
  EXPECT_EQ(copy.DesiredPeakCoverage(), 95.0);
  EXPECT_TRUE(copy.EnableDetection());
  EXPECT_TRUE(copy.LimitWavelengthRange());
  EXPECT_EQ(copy.MaximumWavelength(), 400.0);
  EXPECT_EQ(copy.MinimumWavelength(), 200.0);
  EXPECT_EQ(copy.ScanThreshold(), 5);
  // The clone is taken from the copy but compared with the first source, so a value lost at either
  // step makes this fail.
  EXPECT_TRUE(copy.Clone()->Equals(&source));
}

using SettingsGetter = double (SystemSuitabilitySettings::*)() const;
using SettingsSetter = void (SystemSuitabilitySettings::*)(double);
// One row per numeric property. The pointers let a loop call getter and setter on any settings
// object, and the name identifies the row in a failure message.
struct SettingsValue {
  const char* name;
  SettingsGetter get;
  SettingsSetter set;
  double byDefault;
};
// Keep getter, setter and default of a row on the same property. The switches that enable checks
// are bool and do not fit these pointer types, so the tests handle them separately.
const SettingsValue kSettingsValues[] = {
    {"ResolutionThreshold", &SystemSuitabilitySettings::ResolutionThreshold,
     &SystemSuitabilitySettings::SetResolutionThreshold, 90.0},
    {"SymmetryPeakHeight", &SystemSuitabilitySettings::SymmetryPeakHeight,
     &SystemSuitabilitySettings::SetSymmetryPeakHeight, 50.0},
    {"SymmetryThreshold", &SystemSuitabilitySettings::SymmetryThreshold,
     &SystemSuitabilitySettings::SetSymmetryThreshold, 80.0},
    {"PeakWidthPeakHeight", &SystemSuitabilitySettings::PeakWidthPeakHeight,
     &SystemSuitabilitySettings::SetPeakWidthPeakHeight, 50.0},
    {"MinPeakWidth", &SystemSuitabilitySettings::MinPeakWidth, &SystemSuitabilitySettings::SetMinPeakWidth, 1.8},
    {"MaxPeakWidth", &SystemSuitabilitySettings::MaxPeakWidth, &SystemSuitabilitySettings::SetMaxPeakWidth, 3.6},
    {"TailingPeakHeight", &SystemSuitabilitySettings::TailingPeakHeight,
     &SystemSuitabilitySettings::SetTailingPeakHeight, 10.0},
    {"TailingFailureThreshold", &SystemSuitabilitySettings::TailingFailureThreshold,
     &SystemSuitabilitySettings::SetTailingFailureThreshold, 2.0},
    {"ColumnOverloadPeakHeight", &SystemSuitabilitySettings::ColumnOverloadPeakHeight,
     &SystemSuitabilitySettings::SetColumnOverloadPeakHeight, 50.0},
    {"ColumnOverloadFailureThreshold", &SystemSuitabilitySettings::ColumnOverloadFailureThreshold,
     &SystemSuitabilitySettings::SetColumnOverloadFailureThreshold, 1.5},
    {"PeakWidthsForNoiseDetection", &SystemSuitabilitySettings::PeakWidthsForNoiseDetection,
     &SystemSuitabilitySettings::SetPeakWidthsForNoiseDetection, 1.0},
    {"SignalToNoiseRatio", &SystemSuitabilitySettings::SignalToNoiseRatio,
     &SystemSuitabilitySettings::SetSignalToNoiseRatio, 20.0},
};

TEST(SystemSuitabilitySettingsTest, Defaults) {
  const SystemSuitabilitySettings settings;
  EXPECT_FALSE(settings.EnableResolutionChecks());
  EXPECT_FALSE(settings.EnableSymmetryChecks());
  EXPECT_FALSE(settings.EnablePeakClassificationChecks());
  for (const auto& v : kSettingsValues) {
    // The member pointer needs an object to be called on, and the outer parentheses are required
    // because a call binds tighter than .* does.
    EXPECT_EQ((settings.*v.get)(), v.byDefault) << v.name;
  }
}

TEST(SystemSuitabilitySettingsTest, CopyTakesEveryValue) {
  SystemSuitabilitySettings source;
  source.SetEnableResolutionChecks(true);
  source.SetEnableSymmetryChecks(true);
  source.SetEnablePeakClassificationChecks(true);
  // Raised before each use, so the twelve rows receive 1001 to 1012. These are all different and
  // far from the defaults, so a swapped or forgotten value cannot match by chance.
  double distinct = 1000.0;
  for (const auto& v : kSettingsValues) {
    (source.*v.set)(distinct += 1.0);
  }
  const SystemSuitabilitySettings copy(&source);
  EXPECT_TRUE(copy.EnableResolutionChecks());
  EXPECT_TRUE(copy.EnableSymmetryChecks());
  EXPECT_TRUE(copy.EnablePeakClassificationChecks());
  for (const auto& v : kSettingsValues) {
    EXPECT_EQ((copy.*v.get)(), (source.*v.get)()) << v.name;
  }
  EXPECT_TRUE(copy.Equals(&source));
  // Settings built from null equal default ones. The temporary shared pointer lives until the end
  // of the statement, so the raw pointer stays valid during the call.
  EXPECT_TRUE(SystemSuitabilitySettings(nullptr).Equals(std::make_shared<SystemSuitabilitySettings>().get()));
}

// The first flag says whether the check was performed and the second whether it passed. Without
// the first the second is ignored: (false, true) is still NotTested.
TEST(SystemSuitabilityResultsTest, ResultOf) {
  EXPECT_EQ(SystemSuitabilityResults::ResultOf(false, false), ResultStatus::NotTested);
  EXPECT_EQ(SystemSuitabilityResults::ResultOf(false, true), ResultStatus::NotTested);
  EXPECT_EQ(SystemSuitabilityResults::ResultOf(true, false), ResultStatus::Failed);
  EXPECT_EQ(SystemSuitabilityResults::ResultOf(true, true), ResultStatus::Passed);
}

using StatusGetter = ResultStatus (Interfaces::ISystemSuitabilityResultsAccess::*)() const;
using FlagSetter = void (SystemSuitabilityResults::*)(bool);
// Ties a status to the two flags that decide it. The getter belongs to the access interface and
// the setters to the concrete class, and both kinds of pointer can be applied to a
// SystemSuitabilityResults object.
struct StatusRule {
  const char* name;
  StatusGetter status;
  FlagSetter setPerformed;
  FlagSetter setPassed;
};
// Resolution and symmetry each have a performed flag of their own; the other seven rows share the
// one for classification checks. A passed flag belongs to one row alone, and the test below relies
// on that to tell the rows apart.
const StatusRule kStatusRules[] = {
    {"Resolution", &Interfaces::ISystemSuitabilityResultsAccess::ResolutionCheckStatus,
     &SystemSuitabilityResults::SetResolutionChecksPerformed, &SystemSuitabilityResults::SetPassedResolutionChecks},
    {"Symmetry", &Interfaces::ISystemSuitabilityResultsAccess::SymmetryCheckStatus,
     &SystemSuitabilityResults::SetSymmetryChecksPerformed, &SystemSuitabilityResults::SetPassedSymmetryChecks},
    {"PeakWidth", &Interfaces::ISystemSuitabilityResultsAccess::PeakWidthStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedPeakWidth},
    {"Tailing", &Interfaces::ISystemSuitabilityResultsAccess::TailingStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedTailing},
    {"ColumnOverload", &Interfaces::ISystemSuitabilityResultsAccess::ColumnOverloadStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedColumnOverload},
    {"Noise", &Interfaces::ISystemSuitabilityResultsAccess::NoiseStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedNoise},
    {"Saturated", &Interfaces::ISystemSuitabilityResultsAccess::SaturatedStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedSaturated},
    {"Concave", &Interfaces::ISystemSuitabilityResultsAccess::ConcaveStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed, &SystemSuitabilityResults::SetPassedConcave},
    {"BaselineClipped", &Interfaces::ISystemSuitabilityResultsAccess::BaselineClippedStatus,
     &SystemSuitabilityResults::SetClassificationChecksPerformed,
     &SystemSuitabilityResults::SetPassedBaselineClipped},
};

TEST(SystemSuitabilityResultsTest, EachStatusFollowsItsOwnFlags) {
  const SystemSuitabilityResults none;
  for (const auto& rule : kStatusRules) {
    EXPECT_EQ((none.*rule.status)(), ResultStatus::NotTested) << rule.name;

    SystemSuitabilityResults passedOnly;  // a passed flag alone is not a result
    (passedOnly.*rule.setPassed)(true);
    EXPECT_EQ((passedOnly.*rule.status)(), ResultStatus::NotTested) << rule.name;

    SystemSuitabilityResults performed;
    (performed.*rule.setPerformed)(true);
    // Performed but not marked as passed counts as failed, so setting the performed flag alone
    // already gives a result.
    EXPECT_EQ((performed.*rule.status)(), ResultStatus::Failed) << rule.name;
    (performed.*rule.setPassed)(true);
    EXPECT_EQ((performed.*rule.status)(), ResultStatus::Passed) << rule.name;
    // No other status reads this passed flag.
    for (const auto& other : kStatusRules) {
      // Rows that share the performed flag now read Failed and the others NotTested, so the check
      // is for anything but Passed. The row itself is skipped, since it does read Passed.
      if (other.setPassed != rule.setPassed) {
        EXPECT_NE((performed.*other.status)(), ResultStatus::Passed) << rule.name << " vs " << other.name;
      }
    }
  }
}

TEST(SystemSuitabilityResultsTest, CopyTakesEveryFlag) {
  SystemSuitabilityResults source;
  source.SetMeasuredResolution(1.75);
  // The flag shared by the classification rows is set several times here, which does no harm.
  for (const auto& rule : kStatusRules) {
    (source.*rule.setPerformed)(true);
  }
  // With two passed flags set, Tailing and Resolution read Passed and the other rows Failed, so
  // the comparison below sees both outcomes.
  source.SetPassedTailing(true);
  source.SetPassedResolutionChecks(true);
  const SystemSuitabilityResults copy(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.MeasuredResolution(), 1.75);
  for (const auto& rule : kStatusRules) {
    EXPECT_EQ((copy.*rule.status)(), (source.*rule.status)()) << rule.name;
  }
  SystemSuitabilityResults changed(source);
  // One differing passed flag is enough to make the results unequal.
  changed.SetPassedConcave(true);
  EXPECT_FALSE(changed.Equals(&source));
}

TEST(QualityControlLevelTest, PassesWithinTestPercentOfBaseAmount) {
  struct Case {
    double baseAmount;
    double testPercent;
    double value;
    bool passes;
  };
  // The limit is a share of the stored base amount and includes its ends: 15 % of 10 is 1.5, so
  // 8.5 and 11.5 pass while 8.4 and 11.6 do not. A base of 0 or -5 is stored as 1e-6; against
  // that, 1.1e-6 is 10 % off and passes, but 0.0 is 100 % off and fails. With 0 % the exact amount
  // still passes.
  const Case cases[] = {
      {10.0, 15.0, 10.0, true},  {10.0, 15.0, 11.5, true},  {10.0, 15.0, 8.5, true},  // exactly 15 %
      {10.0, 15.0, 11.6, false}, {10.0, 15.0, 8.4, false},  {10.0, 0.0, 10.0, true},
      {0.0, 15.0, 1e-6, true},   {0.0, 15.0, 1.1e-6, true}, {0.0, 15.0, 0.0, false},  // stored as 1e-6
      {0.0, 15.0, 1.0, false},   {-5.0, 15.0, 1e-6, true},
  };
  for (const auto& c : cases) {
    const QualityControlLevel level("QC", c.baseAmount, c.testPercent);
    EXPECT_EQ(level.Passes(c.value), c.passes) << c.baseAmount << " " << c.testPercent << " " << c.value;
  }
}

// The constructor and the setter both replace zero or negative amounts, while 1e-6 and 2e-6 come
// through unchanged. The relative test in Passes therefore never has a zero base to work from in
// these cases.
TEST(QualityControlLevelTest, SmallBaseAmountsAreStoredAsNearZero) {
  EXPECT_EQ(QualityControlLevel("a", 0.0, 1.0).BaseAmount(), CalibrationLevel::NearZero);
  EXPECT_EQ(QualityControlLevel("a", 1e-6, 1.0).BaseAmount(), 1e-6);
  EXPECT_EQ(QualityControlLevel("a", 2e-6, 1.0).BaseAmount(), 2e-6);
  QualityControlLevel level;
  level.SetBaseAmount(-3.0);
  EXPECT_EQ(level.BaseAmount(), CalibrationLevel::NearZero);
}

TEST(QualityControlLevelTest, CopyAndClone) {
  QualityControlLevel source("High", 250.0, 20.0);
  const QualityControlLevel copy(&source);
  EXPECT_EQ(copy.Name(), "High");
  EXPECT_EQ(copy.BaseAmount(), 250.0);
  EXPECT_EQ(copy.TestPercent(), 20.0);
  EXPECT_TRUE(copy.Equals(&source));
  const auto clone = source.Clone();
  // Changing the source after cloning leaves the clone at 20, and the two are then no longer
  // equal.
  source.SetTestPercent(5.0);
  EXPECT_EQ(clone->TestPercent(), 20.0);
  EXPECT_FALSE(clone->Equals(&source));

  const QualityControlLevel fromNothing(nullptr);
  EXPECT_EQ(fromNothing.Name(), "");
  EXPECT_EQ(fromNothing.TestPercent(), 0.0);
}

TEST(ReplicateTest, CloneCopiesEveryField) {
  Replicate replicate;
  replicate.SetKey("k");
  replicate.SetPeakKey("p");
  replicate.SetAmount(1.5);
  replicate.SetResponse(2.5);
  replicate.SetRetentionTime(3.5);
  replicate.SetExcludeFromCalibration(true);
  const auto clone = replicate.Clone();
  // Only the source's key changes, so the clone must hold its own string to still answer "k".
  replicate.SetKey("changed");
  EXPECT_EQ(clone->Key(), "k");
  EXPECT_EQ(clone->PeakKey(), "p");
  EXPECT_EQ(clone->Amount(), 1.5);
  EXPECT_EQ(clone->Response(), 2.5);
  EXPECT_EQ(clone->RetentionTime(), 3.5);
  EXPECT_TRUE(clone->ExcludeFromCalibration());
}

// Signal-to-noise values as a caller's own result object offers them.
class FakeNoiseResults : public Interfaces::ISignalToNoiseResultAccess {
 public:
  // Each number is this base plus an offset of its own, so mixed-up values are noticed. Raising
  // the base later changes all the numbers at once, which shows whether a decorated peak still
  // reads from here.
  double base = 1.0;
  double PeakRetentionTime() const override { return base + 0; }
  double PeakWidthHalfHeight() const override { return base + 1; }
  double PeakArea() const override { return base + 2; }
  double PeakHeight() const override { return base + 3; }
  double PeakBaseline() const override { return base + 4; }
  double PeakStartTime() const override { return base + 5; }
  double PeakEndTime() const override { return base + 6; }
  double NoiseStartTime() const override { return base + 7; }
  double NoiseEndTime() const override { return base + 8; }
  double NoiseMinIntensity() const override { return base + 9; }
  double NoiseMaxIntensity() const override { return base + 10; }
  // Differs on purpose from the noise set on the peaks in these tests, so it is clear which of the
  // two is answered.
  double Noise() const override { return base + 11; }
  double NoiseSlope() const override { return base + 12; }
  double NoiseOffset() const override { return base + 13; }
  double SignalToNoiseRatio() const override { return base + 14; }
  // The method hides the enum of the same name inside this class, so the type has to be qualified.
  Data::NoiseClassification NoiseClassification() const override { return Data::NoiseClassification::Value; }
};

// Gives a slope that is not equal to itself under ==, for the equality test at the end.
class FakeNoiseResultsForEquality : public FakeNoiseResults {
 public:
  double NoiseSlope() const override { return std::nan(""); }
};

// Offset 11 is left out because a decorated peak answers Noise() from the peak and not from the
// results; the tests check that value themselves.
void ExpectNoiseValues(const PeakWithSignalToNoise& peak, double base) {
  EXPECT_EQ(peak.PeakRetentionTime(), base + 0);
  EXPECT_EQ(peak.PeakWidthHalfHeight(), base + 1);
  EXPECT_EQ(peak.PeakArea(), base + 2);
  EXPECT_EQ(peak.PeakHeight(), base + 3);
  EXPECT_EQ(peak.PeakBaseline(), base + 4);
  EXPECT_EQ(peak.PeakStartTime(), base + 5);
  EXPECT_EQ(peak.PeakEndTime(), base + 6);
  EXPECT_EQ(peak.NoiseStartTime(), base + 7);
  EXPECT_EQ(peak.NoiseEndTime(), base + 8);
  EXPECT_EQ(peak.NoiseMinIntensity(), base + 9);
  EXPECT_EQ(peak.NoiseMaxIntensity(), base + 10);
  EXPECT_EQ(peak.NoiseSlope(), base + 12);
  EXPECT_EQ(peak.NoiseOffset(), base + 13);
  EXPECT_EQ(peak.SignalToNoiseRatio(), base + 14);
  EXPECT_EQ(peak.NoiseClassification(), NoiseClassification::Value);
}

TEST(PeakWithSignalToNoiseTest, KeepsItsOwnCopyOfTheValues) {
  Peak peak;
  peak.SetNoise(42.0);
  FakeNoiseResults results;
  const PeakWithSignalToNoise decorated(peak, &results);
  ExpectNoiseValues(decorated, 1.0);
  EXPECT_EQ(decorated.Noise(), 42.0);  // the peak answers its noise, not the results

  // Both sources change after construction. The decorated peak must still answer from base 1.0 and
  // noise 42, so it may not keep a reference to either.
  results.base = 100.0;
  peak.SetNoise(0.0);
  ExpectNoiseValues(decorated, 1.0);
  EXPECT_EQ(decorated.Noise(), 42.0);
}

TEST(PeakWithSignalToNoiseTest, BuiltFromAnotherDecoratedPeak) {
  Peak first;
  first.SetNoise(5.0);
  FakeNoiseResults results;
  results.base = 10.0;
  const PeakWithSignalToNoise original(first, &results);
  Peak second;
  second.SetNoise(6.0);
  // A decorated peak can serve as the results argument itself. The signal-to-noise values then
  // come from the first one, based on 10, while the noise of 6 comes from the new peak.
  const PeakWithSignalToNoise again(second, &original);
  ExpectNoiseValues(again, 10.0);
  EXPECT_EQ(again.Noise(), 6.0);
  // The signal-to-noise values agree, but the noise is 6 in one and 5 in the other.
  EXPECT_FALSE(again.Equals(&original));
}

TEST(PeakWithSignalToNoiseTest, MissingResultsNameTheParameter) {
  try {
    // The constructor itself has to refuse null results; reaching the next line means that nothing
    // was thrown.
    PeakWithSignalToNoise decorated(Peak(), nullptr);
    FAIL() << "expected an argument-null error";
  } catch (const ArgumentNullException& e) {
    // The exception carries the name of the parameter, so renaming it in the constructor has to be
    // matched here.
    EXPECT_EQ(e.ParamName(), "noiseResults");
  }
}

TEST(PeakWithSuitabilityTest, AnswersFromItsCopyOfTheResults) {
  Peak peak;
  peak.SetNoise(3.0);
  SystemSuitabilityResults results;
  results.SetMeasuredResolution(2.5);
  results.SetClassificationChecksPerformed(true);
  results.SetPassedNoise(true);
  const PeakWithSuitability decorated(peak, &results);
  // The flag is cleared after construction, and the decorated peak must still report the noise
  // check as passed.
  results.SetPassedNoise(false);
  EXPECT_EQ(decorated.Noise(), 3.0);
  EXPECT_EQ(decorated.MeasuredResolution(), 2.5);
  EXPECT_TRUE(decorated.PassedNoise());
  EXPECT_TRUE(decorated.ClassificationChecksPerformed());
  EXPECT_EQ(decorated.NoiseStatus(), ResultStatus::Passed);
  // Classification checks were performed but the peak width was never marked as passed, hence
  // Failed. Resolution checks were not performed, hence NotTested.
  EXPECT_EQ(decorated.PeakWidthStatus(), ResultStatus::Failed);
  EXPECT_EQ(decorated.ResolutionCheckStatus(), ResultStatus::NotTested);

  // Null results are accepted here, unlike for PeakWithSignalToNoise: the peak then reports a
  // resolution of 0 and an untested noise check.
  const PeakWithSuitability withoutResults(peak, nullptr);
  EXPECT_EQ(withoutResults.MeasuredResolution(), 0.0);
  EXPECT_EQ(withoutResults.NoiseStatus(), ResultStatus::NotTested);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// NaN is unequal to itself under ==, so a plain comparison of fields would make two identical
// copies differ. Here the peak's noise, the noise slope and the measured resolution are NaN in
// turn, and Equals must still hold; DeepEquals is tried on the first pair.
TEST(DecoratedPeakEqualityTest, CopiesCompareByValueIncludingNaN) {
  Peak peak;
  peak.SetNoise(std::nan(""));
  FakeNoiseResultsForEquality results;
  const PeakWithSignalToNoise a(peak, &results);
  const PeakWithSignalToNoise b(peak, &results);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_TRUE(a.DeepEquals(&b));
  EXPECT_FALSE(a.Equals(&peak));  // a plain peak is not a decorated one

  SystemSuitabilityResults suitability;
  suitability.SetMeasuredResolution(std::nan(""));
  suitability.SetResolutionChecksPerformed(true);
  const PeakWithSuitability c(peak, &suitability);
  const PeakWithSuitability d(peak, &suitability);
  EXPECT_TRUE(c.Equals(&d));
  suitability.SetPassedResolutionChecks(true);
  // The preceding check showed that NaN does not break equality, so the newly set passed flag is
  // what makes the difference. It does not reach c, which copied the results earlier.
  EXPECT_FALSE(PeakWithSuitability(peak, &suitability).Equals(&c));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
