#include <gtest/gtest.h>

#include <limits>

#include "base/Exceptions.h"
#include "data/settings/IntegrationSettings.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
using Corvane::Data::PeakDetector;

// Raw values that still need converting before they become detector settings. The three public
// members can be changed by a test before the settings are built; the rest is fixed.
class RawMorvik final : public Corvane::Data::Interfaces::IMorvikRawSettingsAccess {
 public:
  // After conversion these defaults read as a rise of 10 percent, a cutoff of 0.25 and a noise
  // tolerance of 10.
  double valleyThreshold = 1.1, cutoff = 4, noiseLimit = 0.1;
  bool ConstrainPeak() const override { return true; }
  double ExpectedPeakWidth() const override { return 0.2; }
  double PeakHeightPercent() const override { return 7; }
  double SignalToNoiseThreshold() const override { return 3; }
  double TailingFactor() const override { return 1.5; }
  bool ValleyDetection() const override { return true; }
  double ValleyThreshold() const override { return valleyThreshold; }
  double ValleyDepth() const override { return 2; }
  bool CalculateNoiseAsRms() const override { return false; }
  double PeakSignalToNoiseRatioCutoff() const override { return cutoff; }
  double BaselineNoiseLimit() const override { return noiseLimit; }
  std::int32_t MinScansInBaseline() const override { return 8; }
  double BaselineNoiseRejectionFactor() const override { return 1.5; }
  double BackgroundUpdateRate() const override { return 4; }
  double BaseSignalToNoiseRatio() const override { return 0.25; }
  double PercentLargestPeak() const override { return 3; }
  bool FilterByRelativePeakHeight() const override { return true; }
};

// The numbers 1 to 9 are all different, so a copy that swaps two of the numeric settings gives a
// wrong value.
class Tevis final : public Corvane::Data::Interfaces::ITevisSettingsAccess {
 public:
  std::int32_t BaselineWindow() const override { return 1; }
  std::int32_t AreaNoiseFactor() const override { return 2; }
  std::int32_t PeakNoiseFactor() const override { return 3; }
  bool ConstrainPeakWidth() const override { return true; }
  double PeakHeightPercentage() const override { return 4; }
  double TailingFactor() const override { return 5; }
  std::int32_t MinimumPeakWidth() const override { return 6; }
  std::int32_t MultipletResolution() const override { return 7; }
  std::int32_t AreaScanWindow() const override { return 8; }
  std::int32_t AreaTailExtension() const override { return 9; }
  bool CalculateNoiseAsRms() const override { return true; }
  Corvane::Data::TevisNoiseType NoiseMethod() const override { return Corvane::Data::TevisNoiseType::Repetitive; }
};

TEST(EventCollectionTest, DefaultsAndQueries) {
  EventCollection events;
  // Starts at a value that is not 0, so the check after the failed search proves that the output
  // is reset on a miss.
  std::int32_t n = 9;
  EXPECT_EQ(events.FindEventValue(EventCode::BunchFactor, n), nullptr);
  EXPECT_EQ(n, 0);
  events.ResetToDefaults();
  ASSERT_EQ(events.Count(), 7u);
  const auto bunch = events.FindEventValue(EventCode::BunchFactor, n);
  ASSERT_NE(bunch, nullptr);
  EXPECT_EQ(n, 5);
  EXPECT_DOUBLE_EQ(bunch->Value1(), 1.0);
  // The default events are not timed, so the search restricted to timed events misses the one just
  // found without that restriction.
  EXPECT_EQ(events.FindEventValue(EventKind::Timed, EventCode::BunchFactor, n), nullptr);
  // With no timed event the result equals the count, 7, which is one past the last index. Callers
  // must compare it with the count before using it as an index.
  EXPECT_EQ(events.FirstTimedEvent(), 7);
  EXPECT_EQ(events.CountTimedEvents(), 0);
  auto timed = std::make_shared<IntegratorEvent>();
  timed->SetKind(static_cast<EventKind>(2));  // neither initial nor timed: only the first query counts it
  events.Add(timed);
  // Still 7, but with another meaning: the added event sits at index 7 and the collection now
  // holds eight.
  EXPECT_EQ(events.FirstTimedEvent(), 7);
  EXPECT_EQ(events.CountTimedEvents(), 0);
  // The cast picks the overload. A bare null pointer would fit the constructor that takes an event
  // list as well.
  EXPECT_THROW(AldaneSettings(static_cast<const Corvane::Data::Interfaces::IAldaneSettingsAccess*>(nullptr)),
               Corvane::Data::ArgumentNullException);
}

TEST(EventCollectionTest, EventTextsDependOnTheKind) {
  struct Case { EventCode code; EventKind kind; const char* text; };
  // The same code can have two texts: TangentSkim has a space when timed and none when initial. A
  // value without a name of its own, here 4, is shown as its number.
  for (const Case& c : {Case{EventCode::NoCode, EventKind::Timed, "None"},
                        Case{EventCode::PPResolution, EventKind::Initial, "Initial Point To Point Resolution"},
                        Case{EventCode::AreaThreshold, EventKind::Timed, "AreaThreshold"},
                        Case{EventCode::Tension, EventKind::Timed, "Tension"},
                        Case{EventCode::TangentSkim, EventKind::Timed, "Tangent Skim"},
                        Case{EventCode::TangentSkim, EventKind::Initial, "TangentSkim"},
                        Case{static_cast<EventCode>(4), EventKind::Timed, "4"}}) {
    EXPECT_EQ(EventCodeText(c.code, c.kind), c.text);
  }
}

TEST(MorvikSettingsTest, RawValuesAreConverted) {
  struct Case { double valley; double rise; };
  // The rise is the part of the threshold above 1, in percent: 1.1 gives 10 and 0.99 gives -1. A
  // tiny excess such as 1.00015, which would be 0.015 percent, comes out as 0. Huge and infinite
  // inputs stop at 214748 with their sign, and NaN becomes 0.
  for (const Case& c : {Case{1.1, 10.0}, Case{1.05, 5.0}, Case{1.00015, 0.0}, Case{0.99, -1.0},
                        Case{1e10, 214748.0}, Case{-1e10, -214748.0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0.0},
                        Case{std::numeric_limits<double>::infinity(), 214748.0},
                        Case{-std::numeric_limits<double>::infinity(), -214748.0}}) {
    EXPECT_DOUBLE_EQ(MorvikSettings::RisePercentFromValleyThreshold(c.valley), c.rise) << c.valley;
  }
  struct Cutoff { double raw, converted; };
  // The cutoff is turned into its reciprocal: 4 gives 1 / 4 = 0.25 and 0.005 gives 200. Zero and
  // negative input also give 200, so the division never sees a zero and the sign is not carried
  // over.
  for (const Cutoff& c : {Cutoff{0.005, 200.0}, Cutoff{0, 200.0}, Cutoff{-3, 200.0}, Cutoff{4, 0.25}}) {
    RawMorvik raw;
    raw.cutoff = c.raw;
    EXPECT_DOUBLE_EQ(MorvikSettings(&raw).PeakSignalToNoiseRatioCutoff(), c.converted) << c.raw;
  }
  RawMorvik raw;
  const MorvikSettings m(&raw);
  // The raw noise limit of 0.1 arrives as a tolerance of 10, while the two values checked next are
  // taken over unchanged.
  EXPECT_DOUBLE_EQ(m.BaselineNoiseTolerance(), 10.0);
  EXPECT_EQ(m.MinScansInBaseline(), 8);
  EXPECT_TRUE(m.FilterByRelativePeakHeight());
  const MorvikSettings defaults;
  // Unlike the event settings, which throw, these treat a null source as a request for the
  // defaults.
  EXPECT_TRUE(MorvikSettings(static_cast<const Corvane::Data::Interfaces::IMorvikRawSettingsAccess*>(nullptr)).Equals(&defaults));
}

TEST(IntegrationSettingsTest, CopiesOwnTheDetectorsAndShareTheEvents) {
  // The flag decides whether the default events are loaded. Without an argument the settings
  // behave as with false and hold no events.
  EXPECT_EQ(IntegrationSettings().Aldane()->Count(), 0u);
  EXPECT_EQ(IntegrationSettings(false).Aldane()->Count(), 0u);
  IntegrationSettings source(true);
  ASSERT_EQ(source.Aldane()->Count(), 7u);
  const auto clone = source.Clone();
  EXPECT_NE(clone->Morvik(), source.Morvik());
  EXPECT_NE(clone->Tevis(), source.Tevis());
  // The change goes through the clone and is read through the source. It gets there because both
  // collections refer to the same event objects, so editing an event in a clone also edits the
  // original.
  clone->Aldane()->Events()[0]->SetValue1(5);
  EXPECT_DOUBLE_EQ(source.Aldane()->Events()[0]->Value1(), 5);

  IntegratorEvent stored;
  stored.SetOpcode(EventCode::TangentSkim);
  // The raw and Tevis sources are temporaries that are gone after this declaration. The reads
  // below therefore depend on the constructor having copied the values instead of keeping
  // pointers.
  const IntegrationSettings fromComponent({stored}, RawMorvik(), Tevis(), PeakDetector::Aldane);
  EXPECT_EQ(fromComponent.Aldane()->Events().at(0)->Opcode(), EventCode::TangentSkim);
  EXPECT_EQ(fromComponent.Tevis()->AreaTailExtension(), 9);
  EXPECT_DOUBLE_EQ(fromComponent.Morvik()->RisePercent(), 10.0);
  EXPECT_EQ(fromComponent.PeakDetector(), PeakDetector::Aldane);
}

// A source that is not one of the library's records: every value differs from the defaults.
class MorvikValues final : public Corvane::Data::Interfaces::IMorvikSettingsAccess {
 public:
  // The numeric values run from 1 to 13 without a repeat, so two settings mixed up in the copying
  // constructor cannot go unnoticed.
  bool ConstrainPeak() const override { return true; }
  double ExpectedPeakWidth() const override { return 1; }
  double PeakHeightPercent() const override { return 2; }
  double SignalToNoiseThreshold() const override { return 3; }
  double TailingFactor() const override { return 4; }
  bool ValleyDetection() const override { return true; }
  double PeakSignalToNoiseRatioCutoff() const override { return 5; }
  double RisePercent() const override { return 6; }
  double ValleyDepth() const override { return 7; }
  // This flag is false where the others are true because each value has to differ from its
  // default, which the loop over the values also checks.
  bool CalculateNoiseAsRms() const override { return false; }
  double BaselineNoiseTolerance() const override { return 8; }
  std::int32_t MinScansInBaseline() const override { return 9; }
  double BaselineNoiseRejectionFactor() const override { return 10; }
  double BackgroundUpdateRate() const override { return 11; }
  double BaseSignalToNoiseRatio() const override { return 12; }
  double PercentLargestPeak() const override { return 13; }
  bool FilterByRelativePeakHeight() const override { return true; }
};

TEST(MorvikSettingsTest, CopiesEveryValueOfItsSource) {
  using Access = Corvane::Data::Interfaces::IMorvikSettingsAccess;
  const MorvikValues source;
  const MorvikSettings copy(static_cast<const Access*>(&source));
  // One name and one getter per setting. Flags are widened to double so that a single function
  // type fits the whole table; the lambdas capture nothing and therefore convert to plain function
  // pointers.
  struct Value {
    const char* name;
    double (*get)(const Access&);
  };
  const Value values[] = {
      {"ConstrainPeak", [](const Access& a) { return double(a.ConstrainPeak()); }},
      {"ExpectedPeakWidth", [](const Access& a) { return a.ExpectedPeakWidth(); }},
      {"PeakHeightPercent", [](const Access& a) { return a.PeakHeightPercent(); }},
      {"SignalToNoiseThreshold", [](const Access& a) { return a.SignalToNoiseThreshold(); }},
      {"TailingFactor", [](const Access& a) { return a.TailingFactor(); }},
      {"ValleyDetection", [](const Access& a) { return double(a.ValleyDetection()); }},
      {"PeakSignalToNoiseRatioCutoff", [](const Access& a) { return a.PeakSignalToNoiseRatioCutoff(); }},
      {"RisePercent", [](const Access& a) { return a.RisePercent(); }},
      {"ValleyDepth", [](const Access& a) { return a.ValleyDepth(); }},
      {"CalculateNoiseAsRms", [](const Access& a) { return double(a.CalculateNoiseAsRms()); }},
      {"BaselineNoiseTolerance", [](const Access& a) { return a.BaselineNoiseTolerance(); }},
      {"MinScansInBaseline", [](const Access& a) { return double(a.MinScansInBaseline()); }},
      {"BaselineNoiseRejectionFactor", [](const Access& a) { return a.BaselineNoiseRejectionFactor(); }},
      {"BackgroundUpdateRate", [](const Access& a) { return a.BackgroundUpdateRate(); }},
      {"BaseSignalToNoiseRatio", [](const Access& a) { return a.BaseSignalToNoiseRatio(); }},
      {"PercentLargestPeak", [](const Access& a) { return a.PercentLargestPeak(); }},
      {"FilterByRelativePeakHeight", [](const Access& a) { return double(a.FilterByRelativePeakHeight()); }},
  };
  const MorvikSettings defaults;
  for (const Value& v : values) {
    EXPECT_EQ(v.get(copy), v.get(source)) << v.name;
    // Guards the check above it: if the source happened to equal the default, a setting that was
    // never copied would still look right. A new setting needs a row in the table and a
    // non-default value in the source.
    EXPECT_NE(v.get(defaults), v.get(source)) << v.name;
  }
  // A clone is its own object with the same values; a missing source keeps the defaults.
  const auto clone = copy.Clone();
  EXPECT_NE(clone.get(), &copy);
  EXPECT_TRUE(clone->Equals(&copy));
  EXPECT_TRUE(MorvikSettings(static_cast<const Access*>(nullptr)).Equals(&defaults));

  const Tevis tevis;
  const TevisSettings tevisCopy(&tevis);
  EXPECT_EQ(tevisCopy.BaselineWindow(), 1);
  EXPECT_EQ(tevisCopy.MultipletResolution(), 7);
  EXPECT_EQ(tevisCopy.NoiseMethod(), Corvane::Data::TevisNoiseType::Repetitive);
  EXPECT_TRUE(tevisCopy.Clone()->Equals(&tevisCopy));
  const TevisSettings tevisDefaults;
  EXPECT_TRUE(TevisSettings(nullptr).Equals(&tevisDefaults));
  EXPECT_EQ(tevisDefaults.BaselineWindow(), 40);
}

// Integration settings as another holder offers them.
class IntegrationValues final : public Corvane::Data::Interfaces::IIntegrationSettingsAccess {
 public:
  // Plain pointers that own nothing: the objects they point to must outlive this holder. Tests set
  // them to null to act out a missing part.
  const Corvane::Data::Interfaces::IAldaneSettingsAccess* aldane = nullptr;
  const Corvane::Data::Interfaces::IMorvikSettingsAccess* morvik = nullptr;
  const Corvane::Data::Interfaces::ITevisSettingsAccess* tevis = nullptr;
  const Corvane::Data::Interfaces::IAldaneSettingsAccess* Aldane() const override { return aldane; }
  const Corvane::Data::Interfaces::IMorvikSettingsAccess* Morvik() const override { return morvik; }
  const Corvane::Data::Interfaces::ITevisSettingsAccess* Tevis() const override { return tevis; }
  // Inside this class the bare name means the method, so the type has to be written with its
  // namespace. The value differs from the Morvik detector that settings without a source get.
  Corvane::Data::PeakDetector PeakDetector() const override { return Corvane::Data::PeakDetector::TEVIS; }
};

TEST(IntegrationSettingsTest, CopiesFromAccessInterfacesShareOnlyTheEvents) {
  EventCollection events;
  events.ResetToDefaults();
  const MorvikValues morvik;
  const Tevis tevis;
  IntegrationValues source;
  source.aldane = &events, source.morvik = &morvik, source.tevis = &tevis;
  const IntegrationSettings copy(&source);
  ASSERT_EQ(copy.Aldane()->Count(), 7u);
  // Compares addresses: the collections are two objects, while the loop that follows finds the
  // same event in each slot.
  EXPECT_NE(static_cast<const void*>(copy.Aldane()), static_cast<const void*>(&events));
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ((*copy.Aldane())[i], events[i]);
  EXPECT_DOUBLE_EQ(copy.Morvik()->RisePercent(), 6);
  EXPECT_EQ(copy.Tevis()->AreaScanWindow(), 8);
  EXPECT_EQ(copy.PeakDetector(), PeakDetector::TEVIS);

  // Missing detector settings give the defaults; missing events are refused.
  source.morvik = nullptr, source.tevis = nullptr;
  const IntegrationSettings partial(&source);
  EXPECT_DOUBLE_EQ(partial.Morvik()->RisePercent(), 10.0);
  EXPECT_EQ(partial.Tevis()->BaselineWindow(), 40);
  source.aldane = nullptr;
  // A try block is used instead of a throw assertion because the reported parameter name is
  // checked too.
  try {
    IntegrationSettings refused(&source);
    ADD_FAILURE();
  } catch (const Corvane::Data::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "access");
  }
  // A source that is missing altogether is accepted and gives no events, whereas a source that
  // exists but offers no events is refused, as shown just before.
  const IntegrationSettings none(static_cast<const Corvane::Data::Interfaces::IIntegrationSettingsAccess*>(nullptr));
  EXPECT_EQ(none.Aldane()->Count(), 0u);
  EXPECT_EQ(none.PeakDetector(), PeakDetector::Morvik);

  // The event list forms share the event objects too; a missing list is refused.
  const auto list = events.Events();
  const AldaneSettings fromList(&list);
  const AldaneSettings fromAccess(static_cast<const Corvane::Data::Interfaces::IAldaneSettingsAccess*>(&events));
  // Compares event identity, not contents. The last slot is checked for one form and the first for
  // the other.
  EXPECT_EQ(fromList[6], events[6]);
  EXPECT_EQ(fromAccess[0], events[0]);
  EXPECT_THROW(AldaneSettings(static_cast<const std::vector<EventCollection::Event>*>(nullptr)),
               Corvane::Data::ArgumentNullException);
  // Every call hands out a list of its own.
  auto snapshot = events.Events();
  snapshot.clear();
  EXPECT_EQ(events.Count(), 7u);
}

}  // namespace
}  // namespace VelmorPexton::Testing
