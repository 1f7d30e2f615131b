#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/settings/PeakLocation.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;

TEST(PeakLocationSettings, DefaultsAndOwnFindSettings) {
  PeakLocationSettings settings;
  EXPECT_EQ(settings.LocateMethod, Corvane::Data::PeakMethod::Nearest);
  EXPECT_DOUBLE_EQ(settings.BaselineAndNoiseWindow, 2.0);
  settings.FindSettings->SpecPoints = {SpectrumPoint(100, 5)};
  const auto clone = settings.Clone();
  EXPECT_NE(clone->FindSettings, settings.FindSettings);
  EXPECT_EQ(clone->FindSettings->GetFindSpectrum().size(), 1u);
}

TEST(PeakLocation, CopiesShareOrCloneThePeaks) {
  FindResult result;
  result.FoundPeak = std::make_shared<Peak>();
  const FindResult copy = result;
  EXPECT_EQ(copy.FoundPeak, result.FoundPeak);
  EXPECT_NE(result.Clone()->FoundPeak, result.FoundPeak);
  EXPECT_EQ(FindResult().Clone()->FoundPeak, nullptr);

  LocatedPeak located;
  located.FindResults = {std::make_shared<FindResult>(result)};
  const auto fromNothing = LocatedPeak::CopyFrom(located);
  ASSERT_NE(fromNothing->DetectedPeak, nullptr);
  EXPECT_TRUE(fromNothing->DetectedPeak->Valid());
  EXPECT_EQ(fromNothing->FindResults[0], located.FindResults[0]);
  located.DetectedPeak = std::make_shared<Peak>();
  EXPECT_NE(located.Clone()->DetectedPeak, located.DetectedPeak);
  EXPECT_EQ(located.Clone()->FindResults, located.FindResults);

  LocatePeakResult outcome;
  outcome.Peak = std::make_shared<LocatedPeak>(located);
  const auto cloned = outcome.Clone();
  EXPECT_EQ(cloned->Chromatogram, nullptr);
  EXPECT_NE(cloned->Peak, outcome.Peak);
  EXPECT_THROW(outcome.CopyTo(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(PeakChromatogramSettings, ACopyKeepsIndexOneAndACloneItsOwn) {
  PeakChromatogramSettings source;
  source.InstrumentIndex = 3;
  source.Filter = "FTMS + p";
  EXPECT_EQ(PeakChromatogramSettings::CopyFrom(source)->InstrumentIndex, 1);
  EXPECT_EQ(PeakChromatogramSettings::CopyFrom(source)->Filter, "FTMS + p");
  const auto clone = source.Clone();
  EXPECT_EQ(clone->InstrumentIndex, 3);
  EXPECT_NE(clone->ChroSettings, source.ChroSettings);
}

}  // namespace
}  // namespace VelmorPexton::Testing
