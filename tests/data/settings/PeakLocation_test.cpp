/*
 * Checks how the settings and results of locating a peak are built, copied, cloned and compared.
 * Hand-written sources implement the read-only access interfaces; the values of the location
 * source differ from the defaults, so a value that a constructor fails to read shows up as a
 * default. The tests set construction from a pointer, null included, against Clone. For nested
 * objects they compare pointers as well as values, because whether a peak, a find result or a
 * trace is shared with the source depends on the type and on the route taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/settings/PeakLocation.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
namespace Interfaces = Corvane::Data::Interfaces;
using Corvane::Data::PeakMethod;

// A component's view of its peak location, as a processing method answers it: the find
// settings are the same object.
class FakeLocation : public Interfaces::IPeakLocationSettingsAccess, public Interfaces::IFindSettingsAccess {
 public:
  // Public so that a test can fill and clear it. SpecPoints() returns a new vector on each call,
  // so clearing this one does not touch points already handed out.
  std::vector<SpectrumPoint> points;
  double SignalToNoiseThreshold() const override { return 3.5; }
  bool AdjustExpectedRT() const override { return true; }
  double UserEnteredRT() const override { return 4.25; }
  PeakMethod LocateMethod() const override { return PeakMethod::Highest; }
  double SearchWindow() const override { return 0.5; }
  double BaselineAndNoiseWindow() const override { return 7.0; }
  // The reference is to the fake itself, so the fake must outlive any code that still reads find
  // settings through it.
  const Interfaces::IFindSettingsAccess& FindSettings() const override { return *this; }
  std::int32_t ForwardThreshold() const override { return 11; }
  std::int32_t MatchThreshold() const override { return 22; }
  std::int32_t ReverseThreshold() const override { return 33; }
  std::vector<SpectrumPoint> SpecPoints() const override { return points; }
};

// The traces are public shared pointers, so a test can keep the pointer it put in and check that
// the settings hold a different object. An unset trace is handed out as null.
class FakeChromatogram : public Interfaces::IPeakChromatogramSettingsAccess {
 public:
  std::shared_ptr<ChromatogramTraceSettings> first, second;
  std::string Filter() const override { return "FTMS + p"; }
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings() const override { return first; }
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings2() const override { return second; }
  Device Instrument() const override { return Device::UV; }
  // The return type is fully qualified because the method bears the same name as the enum and
  // hides it inside the class.
  Corvane::Data::TraceOperator TraceOperator() const override { return Corvane::Data::TraceOperator::Minus; }
};

// Run for the default constructor and for a null source, which holds both to the same values.
// FindSettings() returns a reference, so a find settings object must exist even when no source was
// given.
void ExpectDefaults(const PeakLocationSettings& settings) {
  EXPECT_EQ(settings.LocateMethod(), PeakMethod::Nearest);
  EXPECT_DOUBLE_EQ(settings.BaselineAndNoiseWindow(), 2.0);
  EXPECT_DOUBLE_EQ(settings.SignalToNoiseThreshold(), 0.0);
  EXPECT_FALSE(settings.AdjustExpectedRT());
  EXPECT_DOUBLE_EQ(settings.UserEnteredRT(), 0.0);
  EXPECT_DOUBLE_EQ(settings.SearchWindow(), 0.0);
  EXPECT_EQ(settings.FindSettings().ForwardThreshold(), 0);
  EXPECT_TRUE(settings.FindSettings().SpecPoints().empty());
}

TEST(PeakLocationSettingsTest, DefaultsWithNoSource) {
  ExpectDefaults(PeakLocationSettings());
  ExpectDefaults(PeakLocationSettings(nullptr));
  const FindSettings none(nullptr);
  EXPECT_EQ(none.MatchThreshold(), 0);
  EXPECT_TRUE(none.GetFindSpectrum().empty());
}

TEST(PeakLocationSettingsTest, CopiesEveryValueAndTheFindSettingsFromAnInterface) {
  FakeLocation source;
  // The first numbers run downwards, 100 then 50. The vector comparison below depends on order, so
  // a copy that sorted the points would fail it.
  source.points = {SpectrumPoint(100, 5), SpectrumPoint(50, 9)};
  const PeakLocationSettings copy(&source);
  EXPECT_DOUBLE_EQ(copy.SignalToNoiseThreshold(), 3.5);
  EXPECT_TRUE(copy.AdjustExpectedRT());
  EXPECT_DOUBLE_EQ(copy.UserEnteredRT(), 4.25);
  EXPECT_EQ(copy.LocateMethod(), PeakMethod::Highest);
  EXPECT_DOUBLE_EQ(copy.SearchWindow(), 0.5);
  EXPECT_DOUBLE_EQ(copy.BaselineAndNoiseWindow(), 7.0);
  EXPECT_EQ(copy.FindSettings().ForwardThreshold(), 11);
  EXPECT_EQ(copy.FindSettings().MatchThreshold(), 22);
  EXPECT_EQ(copy.FindSettings().ReverseThreshold(), 33);
  EXPECT_EQ(copy.FindSettings().SpecPoints(), source.points);

  // A source without points: the thresholds still come, the spectrum stays empty.
  source.points.clear();
  // The pointer converts to the find settings interface here, so this constructor is tried without
  // PeakLocationSettings in front of it.
  const FindSettings pointless(&source);
  EXPECT_EQ(pointless.ReverseThreshold(), 33);
  EXPECT_TRUE(pointless.SpecPoints().empty());
}

TEST(PeakLocationSettingsTest, AClonesFindSettingsAreItsOwnAndCompareDeeply) {
  PeakLocationSettings settings;
  settings.SetSearchWindow(1.5);
  settings.FindSettings().SetFindSpectrum({SpectrumPoint(100, 5)});
  settings.FindSettings().SetMatchThreshold(40);
  const auto clone = settings.Clone();
  EXPECT_NE(&clone->FindSettings(), &settings.FindSettings());
  // DeepEquals looks at the contents of the find settings, so a separate object with the same
  // points and thresholds counts as equal.
  EXPECT_TRUE(clone->DeepEquals(&settings));
  EXPECT_FALSE(clone->Equals(&settings));  // the find settings are another object
  // Both changes go through the clone. The original must still show one point and a threshold of
  // 40, so neither the find settings object nor its spectrum may be shared.
  clone->FindSettings().SetSpecPoints({});
  clone->FindSettings().SetMatchThreshold(1);
  EXPECT_EQ(settings.FindSettings().GetFindSpectrum().size(), 1u);
  EXPECT_EQ(settings.FindSettings().MatchThreshold(), 40);
  EXPECT_FALSE(clone->DeepEquals(&settings));
  // FindSettings() hands out a reference, and a null would leave it nothing to refer to; the
  // setter throws instead of storing it.
  EXPECT_THROW(settings.SetFindSettings(nullptr), Corvane::Data::ArgumentNullException);

  // FindSettings compares by value: its separate clone is equal until one threshold differs,
  // whereas Equals on the enclosing settings already fails for a clone.
  const auto find = settings.FindSettings().Clone();
  EXPECT_TRUE(find->Equals(&settings.FindSettings()));
  find->SetForwardThreshold(9);
  EXPECT_FALSE(find->Equals(&settings.FindSettings()));
}

TEST(PeakLocationTest, CopiesShareOrCloneThePeaks) {
  FindResult result;
  result.SetFoundPeak(std::make_shared<Peak>());
  result.SetScan(12), result.SetPredictedScan(13), result.SetFoundRT(2.5), result.SetFindScore(0.9);
  result.SetForwardScore(800), result.SetReverseScore(700), result.SetChromatogramIntensity(1e6),
      result.SetMatchScore(650);
  // Constructing from a pointer shares the found peak, so the two pointers are equal.
  const FindResult copy(&result);
  EXPECT_EQ(copy.FoundPeak(), result.FoundPeak());
  EXPECT_EQ(copy.Scan(), 12);
  EXPECT_EQ(copy.PredictedScan(), 13);
  EXPECT_DOUBLE_EQ(copy.FoundRT(), 2.5);
  EXPECT_DOUBLE_EQ(copy.FindScore(), 0.9);
  EXPECT_DOUBLE_EQ(copy.ForwardScore(), 800);
  EXPECT_DOUBLE_EQ(copy.ReverseScore(), 700);
  EXPECT_DOUBLE_EQ(copy.ChromatogramIntensity(), 1e6);
  EXPECT_DOUBLE_EQ(copy.MatchScore(), 650);
  EXPECT_EQ(FindResult(nullptr).Scan(), 0);
  // Clone gives the result a peak of its own. A result without a peak clones to one without a
  // peak, not to one with a new, empty Peak.
  EXPECT_NE(result.Clone()->FoundPeak(), result.FoundPeak());
  EXPECT_EQ(result.Clone()->Scan(), 12);
  EXPECT_EQ(FindResult().Clone()->FoundPeak(), nullptr);

  LocatedPeak located;
  located.SetFindResults({std::make_shared<FindResult>(result)});
  located.SetMethod(PeakMethod::Purity);
  located.SetValidRTReference(true);
  // No detected peak has been set yet. The copy receives a new, valid one instead of null, while a
  // null source, tried below, does leave the detected peak null.
  const LocatedPeak fromNothing(&located);
  ASSERT_NE(fromNothing.DetectedPeak(), nullptr);
  EXPECT_TRUE(fromNothing.DetectedPeak()->Valid());
  // This compares pointers: the copy holds the same FindResult object as its source.
  EXPECT_EQ(fromNothing.FindResults()[0], located.FindResults()[0]);
  EXPECT_EQ(fromNothing.Method(), PeakMethod::Purity);
  EXPECT_TRUE(fromNothing.ValidRTReference());
  EXPECT_EQ(LocatedPeak(nullptr).DetectedPeak(), nullptr);
  auto detected = std::make_shared<Peak>();
  detected->SetArea(42);
  located.SetDetectedPeak(detected);
  const LocatedPeak deep(&located);
  // Once there is a detected peak it is duplicated, with its area of 42, and not shared. Clone
  // does the same for the peak but keeps the same find result pointers.
  EXPECT_NE(deep.DetectedPeak(), detected);
  EXPECT_DOUBLE_EQ(deep.DetectedPeak()->Area(), 42);
  EXPECT_NE(located.Clone()->DetectedPeak(), located.DetectedPeak());
  EXPECT_EQ(located.Clone()->FindResults(), located.FindResults());

  LocatePeakResult outcome;
  outcome.Peak = std::make_shared<LocatedPeak>(located);
  const auto cloned = outcome.Clone();
  // An unset chromatogram stays null in the clone, while the located peak is duplicated.
  EXPECT_EQ(cloned->Chromatogram, nullptr);
  EXPECT_NE(cloned->Peak, outcome.Peak);
  EXPECT_THROW(outcome.CopyTo(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(PeakChromatogramSettingsTest, CopiesTracesOfItsOwnFromAnInterface) {
  FakeChromatogram source;
  // The two traces get different types, so a copy that swapped them or took one twice would be
  // noticed.
  source.first = std::make_shared<ChromatogramTraceSettings>(TraceType::MassRange);
  source.first->SetFilter("ms");
  source.second = std::make_shared<ChromatogramTraceSettings>(TraceType::BasePeak);
  const PeakChromatogramSettings copy(&source);
  EXPECT_EQ(copy.Filter(), "FTMS + p");
  EXPECT_EQ(copy.Instrument(), Device::UV);
  EXPECT_EQ(copy.TraceOperator(), Corvane::Data::TraceOperator::Minus);
  // The fake supplies no index, and the settings built from it come out with 1.
  EXPECT_EQ(copy.InstrumentIndex(), 1);
  ASSERT_NE(copy.ChroSettings(), nullptr);
  ASSERT_NE(copy.ChroSettings2(), nullptr);
  EXPECT_NE(copy.ChroSettings(), source.first);
  EXPECT_EQ(copy.ChroSettings()->Trace(), TraceType::MassRange);
  EXPECT_EQ(copy.ChroSettings()->Filter(), "ms");
  EXPECT_EQ(copy.ChroSettings2()->Trace(), TraceType::BasePeak);

  // A source without traces gives none; no source leaves the filter and both traces unset.
  source.first.reset();
  EXPECT_EQ(PeakChromatogramSettings(&source).ChroSettings(), nullptr);
  const PeakChromatogramSettings none(nullptr);
  EXPECT_TRUE(none.Filter().empty());
  EXPECT_EQ(none.ChroSettings(), nullptr);
  EXPECT_EQ(none.ChroSettings2(), nullptr);
  EXPECT_EQ(none.InstrumentIndex(), 1);
  // The default constructor does create the first trace, so for this type no argument and a null
  // source give different results.
  EXPECT_NE(PeakChromatogramSettings().ChroSettings(), nullptr);
}

TEST(PeakChromatogramSettingsTest, ACopyKeepsIndexOneAndACloneItsOwn) {
  PeakChromatogramSettings source;
  source.SetInstrumentIndex(3);
  source.SetFilter("FTMS + p");
  // Construction from a pointer takes the filter but not the index: 3 in the source becomes 1
  // here. Clone below keeps the 3.
  const PeakChromatogramSettings copy(&source);
  EXPECT_EQ(copy.InstrumentIndex(), 1);
  EXPECT_EQ(copy.Filter(), "FTMS + p");
  const auto clone = source.Clone();
  EXPECT_EQ(clone->InstrumentIndex(), 3);
  EXPECT_NE(clone->ChroSettings(), source.ChroSettings());
  EXPECT_TRUE(clone->DeepEquals(&source));
  // The clone's traces have the same content but are other objects, which DeepEquals accepts and
  // Equals does not.
  EXPECT_FALSE(clone->Equals(&source));
  clone->ChroSettings()->SetTrace(TraceType::BasePeak);
  // TIC is the trace type that the source started with, and the change made on the clone must not
  // reach it.
  EXPECT_EQ(source.ChroSettings()->Trace(), TraceType::TIC);
  EXPECT_FALSE(clone->DeepEquals(&source));
  EXPECT_FALSE(copy.DeepEquals(&source));  // the index differs
}

}  // namespace
}  // namespace VelmorPexton::Testing
