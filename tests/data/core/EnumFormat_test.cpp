/*
 * Checks how EnumFormat turns enumeration values into display text. A custom string comes first,
 * then a resource text that an attribute may redirect, then the member name and finally the
 * number. The local enumerations plug into this by defining free functions next to the type, which
 * supply the members, the type name or the redirections. Custom strings are global and outlast the
 * test that sets them, so the tests that set them keep to one enumeration of their own and to
 * different members of it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "data/spectra/CentroidAlgorithm.h"
#include "data/settings/EdgeType.h"
#include "data/core/EnumFormat.h"
#include "data/settings/IonRatioWindowType.h"
#include "data/spectra/MissingPacketPenaltyMode.h"
#include "data/settings/NitrogenRule.h"
#include "data/spectra/NoiseClassification.h"
#include "data/settings/Origin.h"
#include "data/settings/PatternNormalizationMode.h"
#include "data/settings/PeakDetector.h"
#include "data/settings/PeakDirection.h"
#include "data/settings/PeakMethod.h"
#include "data/settings/Polarity.h"
#include "data/events/PolarityType.h"
#include "data/settings/RegressionMethod.h"
#include "data/core/ResultStatus.h"
#include "data/settings/SmoothMethod.h"
#include "data/spectra/TevisNoiseType.h"
#include "data/spectra/ToleranceMode.h"
#include "data/spectra/ToleranceUnits.h"
#include "data/settings/TraceOperator.h"
#include "data/settings/ValleyDefinition.h"
#include "data/settings/VoidMethod.h"
#include "data/settings/Weighting.h"
#include "data/settings/WindowMode.h"

namespace VelmorPexton::Corvane::Data {
namespace Business {
namespace {
// Same type and member names as a data-namespace enumeration, but in another namespace.
enum class TraceOperator { None, Plus };
// Plus is left out of the list on purpose of the fallback test: it is a valid value without a
// member entry, so its number is shown.
constexpr EnumMember<TraceOperator> kTraceOperatorMembers[] = {{TraceOperator::None, "None", std::nullopt}};
// Found through argument-dependent lookup in the namespace of the enumeration. The parameter has
// no name because its type alone selects the overload.
constexpr std::span<const EnumMember<TraceOperator>> EnumMembersFor(TraceOperator) noexcept {
  return kTraceOperatorMembers;
}
// The namespace tells this type apart from the other TraceOperator, whose None has an empty text;
// here None must show its own name.
constexpr EnumTypeName EnumTypeNameFor(TraceOperator) noexcept {
  return {"VelmorPexton.Corvane.Data.Business", "TraceOperator"};
}
}  // namespace
}  // namespace Business

namespace {

// Members that redirect their texts.
enum class Redirected { Plain, ToLinear, ToMissingTable, ToMissingKey, ToEmpty };
constexpr EnumMember<Redirected> kRedirectedMembers[] = {
    {Redirected::Plain, "Plain", std::nullopt},
    {Redirected::ToLinear, "ToLinear", std::nullopt},
    {Redirected::ToMissingTable, "ToMissingTable", std::nullopt},
    {Redirected::ToMissingKey, "ToMissingKey", std::nullopt},
    {Redirected::ToEmpty, "ToEmpty", std::nullopt},
};
constexpr std::span<const EnumMember<Redirected>> EnumMembersFor(Redirected) noexcept { return kRedirectedMembers; }
constexpr EnumTypeName EnumTypeNameFor(Redirected) noexcept { return {"VelmorPexton.Corvane.Data", "Redirected"}; }
// Each entry takes one route. ToLinear borrows another enumeration's text from the default table,
// the next two point to a table and a key that give no text and so fall back to the member name,
// and ToEmpty finds a text that is empty and must be kept. Plain has no entry and is looked up
// without redirection.
constexpr EnumResourceText<Redirected> kRedirectedTexts[] = {
    {Redirected::ToLinear, ResourceTextAttribute("RegressionMethod.FirstOrder")},
    {Redirected::ToMissingTable, ResourceTextAttribute("RegressionMethod.FirstOrder", "Strings")},
    {Redirected::ToMissingKey, ResourceTextAttribute("Redirected.Nowhere")},
    {Redirected::ToEmpty, ResourceTextAttribute("TraceOperator.None", "Enumerations")},
};
constexpr std::span<const EnumResourceText<Redirected>> EnumResourceTextsFor(Redirected) noexcept {
  return kRedirectedTexts;
}

// Only changed by the custom-text test, so that the global texts of the real enumerations stay.
enum class Customised { First, Second, Third };
constexpr EnumMember<Customised> kCustomisedMembers[] = {
    {Customised::First, "First", std::nullopt},
    {Customised::Second, "Second", std::nullopt},
    {Customised::Third, "Third", std::nullopt},
};
// Just the member list is supplied for this enumeration, so the member names are what appears
// until a custom string is set.
constexpr std::span<const EnumMember<Customised>> EnumMembersFor(Customised) noexcept { return kCustomisedMembers; }

struct TextCase {
  std::string shown;
  std::string expected;
};

template <typename E>
void Add(std::vector<TextCase>& cases, E value, const char* expected) {
  // The text is fetched at once, while the type is still known, so that one vector can hold cases
  // from unrelated enumerations.
  cases.push_back({EnumFormat::ToString(value), expected});
}

TEST(EnumFormatTest, EveryDisplayTextOfTheDataEnumerations) {
  std::vector<TextCase> cases;
  Add(cases, CentroidAlgorithm::ZQT, "ZQT");
  Add(cases, CentroidAlgorithm::DOVQ, "DOVQ");
  Add(cases, CentroidAlgorithm::GORM, "GORM");
  Add(cases, CentroidAlgorithm::FTVORTANE, "FTVortane");
  // The display text may differ from the member name, as Base shown as "Baseline" does, so a
  // renamed member and a changed text are separate matters.
  Add(cases, EdgeType::Base, "Baseline");
  Add(cases, EdgeType::Valley, "Valley");
  Add(cases, EdgeType::Manual, "Manual");
  Add(cases, EdgeType::Stripe, "Stripe");
  Add(cases, EdgeType::Tail, "Tail");
  Add(cases, EdgeType::Tilt, "Tilt");
  Add(cases, TevisNoiseType::Pellum, "Pellum");
  Add(cases, TevisNoiseType::Repetitive, "Repetitive");
  Add(cases, IonRatioWindowType::Absolute, "Absolute");
  Add(cases, IonRatioWindowType::Relative, "Relative");
  Add(cases, MissingPacketPenaltyMode::Penalty1StdDevMode, "1 Std dev");
  Add(cases, MissingPacketPenaltyMode::Penalty4StdDevMode, "4 Std dev");
  Add(cases, MissingPacketPenaltyMode::Penalty16StdDevMode, "16 Std dev");
  Add(cases, MissingPacketPenaltyMode::PenaltyClosestMatchMode, "Closest match");
  Add(cases, MissingPacketPenaltyMode::PenaltyAutomaticMode, "Automatic");
  // Here the expected text is the member name itself, unlike the neighbouring modes with their
  // worded texts.
  Add(cases, MissingPacketPenaltyMode::PenaltyIonStatistic, "PenaltyIonStatistic");
  Add(cases, NitrogenRule::DoNotUse, "Do not use");
  Add(cases, NitrogenRule::EvenElectronIons, "Even electrons");
  Add(cases, NitrogenRule::OddElectronIons, "Odd electrons");
  Add(cases, NoiseClassification::NotAvailable, "NA");
  Add(cases, NoiseClassification::Infinite, "INF");
  Add(cases, NoiseClassification::Value, "Value");
  Add(cases, Origin::Include, "Include");
  // Excluded is shown as "Ignore", so the text cannot be used to find the member by name.
  Add(cases, Origin::Excluded, "Ignore");
  Add(cases, Origin::Force, "Force");
  Add(cases, PatternNormalizationMode::NormModeBasePeak, "Base peak");
  Add(cases, PatternNormalizationMode::NormModeLinear, "Linear");
  Add(cases, PatternNormalizationMode::NormModeQuadratic, "Quadratic");
  Add(cases, PeakDetector::Morvik, "Morvik");
  Add(cases, PeakDetector::TEVIS, "TEVIS");
  Add(cases, PeakDetector::Aldane, "Aldane");
  Add(cases, PeakDetector::ZPW, "Parameterless");
  Add(cases, PeakDirection::Positive, "Positive");
  Add(cases, PeakDirection::Negative, "Negative");
  Add(cases, PeakMethod::SpectralFit, "Spectral Fit");
  Add(cases, PeakMethod::Highest, "Highest Peak");
  Add(cases, PeakMethod::Nearest, "Nearest Peak");
  Add(cases, PeakMethod::Purity, "Purity");
  Add(cases, PeakMethod::Generic, "Generic");
  Add(cases, PeakMethod::Reworked, "Reworked");
  Add(cases, Polarity::Positive, "Positive");
  Add(cases, Polarity::Negative, "Negative");
  Add(cases, RegressionMethod::FirstOrder, "Linear");
  Add(cases, RegressionMethod::FirstOrderLogLog, "Linear Log-Log");
  Add(cases, RegressionMethod::SecondOrder, "Quadratic");
  Add(cases, RegressionMethod::SecondOrderLogLog, "Quadratic Log-Log");
  Add(cases, RegressionMethod::LocallyWeighted, "Locally Weighted");
  Add(cases, RegressionMethod::AverageResponseFactor, "Average RF");
  Add(cases, RegressionMethod::PointToPoint, "Point-to-Point");
  Add(cases, RegressionMethod::CubicSpline, "Cubic Spline");
  Add(cases, ResultStatus::Failed, "Failed");
  Add(cases, ResultStatus::Passed, "Passed");
  Add(cases, ResultStatus::NotTested, "Not Tested");
  Add(cases, SmoothMethod::MovingMean, "Moving Mean");
  Add(cases, SmoothMethod::Gaussian, "Gaussian");
  Add(cases, ToleranceMode::None, "None");
  Add(cases, ToleranceMode::Amu, "amu");
  Add(cases, ToleranceMode::Mmu, "mmu");
  Add(cases, ToleranceMode::Ppm, "ppm");
  Add(cases, ToleranceUnits::mmu, "mmu");
  Add(cases, ToleranceUnits::ppm, "ppm");
  Add(cases, ToleranceUnits::amu, "amu");
  // An empty text is a real result. Taking it for a failed lookup would show "None" instead.
  Add(cases, TraceOperator::None, "");
  Add(cases, TraceOperator::Plus, "+");
  Add(cases, TraceOperator::Minus, "-");
  Add(cases, ValleyDefinition::FWHM, "FWHM");
  Add(cases, ValleyDefinition::TenPercent, "Ten Percent");
  Add(cases, VoidMethod::VoidTimeByValue, "Void Time By Value");
  Add(cases, VoidMethod::VoidTimeFirstPeak, "VoidTimeFirstPeak");
  Add(cases, Weighting::EqualWeights, "Equal");
  Add(cases, Weighting::OneOverX, "1/X");
  Add(cases, Weighting::OneOverX2, "1/X^2");
  Add(cases, Weighting::OneOverY, "1/Y");
  Add(cases, Weighting::OneOverY2, "1/Y^2");
  Add(cases, Weighting::OneOverSigma2, "1/s^2");
  // "None" is the display text of NoWindow, not a member name.
  Add(cases, WindowMode::NoWindow, "None");
  Add(cases, WindowMode::Baseline, "Baseline");
  // The cases keep no enumeration value, so the position in the list is what identifies a failing
  // one.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].shown, cases[i].expected) << "case " << i;
  }
  // The first lookup was recorded; the second gives the same text.
  EXPECT_EQ(EnumFormat::ToString(RegressionMethod::FirstOrder), "Linear");
  // A recorded empty text must be returned as it is and not be mistaken for an entry that has yet
  // to be filled.
  EXPECT_EQ(EnumFormat::ToString(TraceOperator::None), "");
}

TEST(EnumFormatTest, FallsBackToTheMemberNameOrNumber) {
  // The qualifier matters: without it the name would mean the enumeration in the data namespace,
  // whose None has an empty text.
  EXPECT_EQ(EnumFormat::ToString(Business::TraceOperator::None), "None");
  EXPECT_EQ(EnumFormat::ToString(Business::TraceOperator::Plus), "1");  // names no member
  EXPECT_EQ(EnumFormat::ToString(FilterEnums::PolarityType::Positive), "Positive");
  // 42 matches no member, so the number becomes the text. The next case shows that a negative
  // value keeps its sign.
  EXPECT_EQ(EnumFormat::ToString(static_cast<RegressionMethod>(42)), "42");
  EXPECT_EQ(EnumFormat::ToString(static_cast<FilterEnums::PolarityType>(-3)), "-3");
  // An optional without a value gives an empty text instead of failing; one with a value is
  // formatted like the value itself.
  EXPECT_EQ(EnumFormat::ToString(std::optional<RegressionMethod>()), "");
  EXPECT_EQ(EnumFormat::ToString(std::optional<RegressionMethod>(RegressionMethod::CubicSpline)), "Cubic Spline");
}

TEST(EnumFormatTest, ResourceTextAttributeRedirectsTheLookup) {
  // With one argument the attribute refers to the "Enumerations" table; a second argument replaces
  // it.
  EXPECT_EQ(ResourceTextAttribute("Key").BaseName(), "Enumerations");
  EXPECT_EQ(ResourceTextAttribute("Key", "Other").BaseName(), "Other");
  EXPECT_EQ(ResourceTextAttribute("Key", "Other").ResourceName(), "Key");

  EXPECT_EQ(EnumFormat::ToString(Redirected::Plain), "Plain");
  EXPECT_EQ(EnumFormat::ToString(Redirected::ToLinear), "Linear");
  EXPECT_EQ(EnumFormat::ToString(Redirected::ToMissingTable), "ToMissingTable");
  EXPECT_EQ(EnumFormat::ToString(Redirected::ToMissingKey), "ToMissingKey");
  EXPECT_EQ(EnumFormat::ToString(Redirected::ToEmpty), "");
}

TEST(EnumFormatTest, CustomStringsReplaceTextsPerEnumerationAndValue) {
  // Read before the first replacement, so that a text already recorded by a lookup must also give
  // way to the custom one.
  EXPECT_EQ(EnumFormat::ToString(Customised::First), "First");
  EnumFormat::SetCustomString(Customised::First, "Erste");
  EXPECT_EQ(EnumFormat::ToString(Customised::First), "Erste");
  EXPECT_EQ(EnumFormat::ToString(Customised::First), "Erste");
  // A later replacement wins over an earlier one, even after the earlier text has been read.
  EnumFormat::SetCustomString(Customised::First, "Premier");
  EXPECT_EQ(EnumFormat::ToString(Customised::First), "Premier");
  // Another enumeration with the same value keeps its own text.
  EXPECT_EQ(EnumFormat::ToString(RegressionMethod::FirstOrder), "Linear");

  // A call with either half absent changes nothing: first a value without a text, then a text
  // without a value. Second therefore still shows its name.
  EnumFormat::SetCustomString(std::optional<Customised>(Customised::Second), std::nullopt);
  EnumFormat::SetCustomString(std::optional<Customised>(), std::optional<std::string>("lost"));
  EXPECT_EQ(EnumFormat::ToString(Customised::Second), "Second");
  EnumFormat::SetCustomString(std::optional<Customised>(Customised::Second), std::optional<std::string>("Zweite"));
  EXPECT_EQ(EnumFormat::ToString(Customised::Second), "Zweite");
}

TEST(EnumFormatTest, ConcurrentLookupsAndReplacementsAgree) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 300; ++i) {
        // One thread keeps writing while all four read, so lookups and replacements meet on the
        // same entry.
        if (t == 0) EnumFormat::SetCustomString(Customised::Third, "third");
        const std::string text = EnumFormat::ToString(Customised::Third);
        // A reader may run before or after the first replacement, so both texts are allowed, but
        // nothing in between such as a half-written string.
        EXPECT_TRUE(text == "Third" || text == "third") << text;
        // An enumeration that nobody changes must keep its text while the custom strings are being
        // replaced.
        EXPECT_EQ(EnumFormat::ToString(Weighting::OneOverX2), "1/X^2");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Once the threads are joined the replacement has taken place, so just one answer remains.
  EXPECT_EQ(EnumFormat::ToString(Customised::Third), "third");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
