/*
 * Pins down the arithmetic and the copy rules of a peak and of the points that mark its left edge,
 * apex and right edge. The first tests cover point equality, the hash, the interpolated baseline
 * and the classification of noise by value. The rest compare the ways to duplicate a peak:
 * CreateFromPeak and construction from a pointer give the copy merged peaks of its own, while
 * Clone shares them. The last test changes one value at a time to show that equality notices it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "data/settings/Peak.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::NoiseClassification;
using Corvane::Data::Business::Peak;
using Corvane::Data::Business::PeakPoint;

// Around zero, a difference of 1e-29 in any one of the three values already makes two points
// unequal, so any tolerance has to be smaller than that.
TEST(PeakPointTest, EqualityIsWithinTinyDifferences) {
  const PeakPoint a(1.0, 500.0, 3.0);
  EXPECT_TRUE(a == PeakPoint(1.0, 500.0, 3.0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(1e-29, 0, 0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(0, 1e-29, 0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(0, 0, 1e-29));
}

TEST(PeakPointTest, HashCapsEachTermAndSaturates) {
  struct Case { double rt, height; std::int32_t hash; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{1.0, 500.0, 50050}, Case{1000.0, 0.0, 10000}, Case{nan, 0.0, 0}, Case{0.0, nan, 0},
                        Case{0.0, 1e12, 1000000000},
                        Case{0.0, -1e12, std::numeric_limits<std::int32_t>::min()}, Case{-1.0, 0.0, -50}}) {
    SCOPED_TRACE(c.rt);
    EXPECT_EQ(PeakPoint(c.rt, c.height, 7.0).GetHashCode(), c.hash);
  }
}

TEST(PeakTest, BaselineIsTheLineBetweenItsEdges) {
  Peak peak;
  peak.SetLeft(PeakPoint(1.0, 0, 10.0));
  peak.SetRight(PeakPoint(3.0, 0, 30.0));
  // Halfway between times 1 and 3 the line from 10 to 30 gives 10 + 20 * (2 - 1) / (3 - 1) = 20.
  EXPECT_DOUBLE_EQ(peak.Baseline(2.0), 20.0);
  peak.SetRight(PeakPoint(3.0, 0, -10.0));
  // The line now falls from 10 to -10, so at 2.5 it is 10 - 20 * 1.5 / 2 = -5. Without permission
  // for negative data this is raised to zero, and signbit makes sure that it is not a negative
  // zero.
  EXPECT_EQ(peak.Baseline(2.5), 0.0);
  EXPECT_FALSE(std::signbit(peak.Baseline(2.5)));
  peak.SetNegativeDataPermitted(true);
  EXPECT_DOUBLE_EQ(peak.Baseline(2.5), -5.0);
  // Edges at one time: the left baseline, never a division by zero.
  peak.SetRight(PeakPoint(1.0, 0, 30.0));
  EXPECT_DOUBLE_EQ(peak.Baseline(5.0), 10.0);
}

TEST(PeakTest, NoiseResultAndSignalToNoise) {
  struct Case { double noise; NoiseClassification result; };
  // Exactly -1 marks noise that is not available. Zero and other negative noise, such as -2, count
  // as infinite. NaN fails ordinary comparisons and is classified as a value.
  for (const Case& c : {Case{-1, NoiseClassification::NotAvailable}, Case{0, NoiseClassification::Infinite},
                        Case{-2, NoiseClassification::Infinite}, Case{5, NoiseClassification::Value},
                        Case{std::nan(""), NoiseClassification::Value}}) {
    Peak peak;
    peak.SetNoise(c.noise);
    EXPECT_EQ(peak.NoiseResult(), c.result) << c.noise;
  }
  Peak peak;
  peak.SetApex(PeakPoint(1, 10, 0));
  // The noise was left at its default here, and an apex height of 10 over a baseline of 0 then
  // gives an infinite ratio.
  EXPECT_TRUE(std::isinf(peak.SignalToNoise()));
}

TEST(PeakTest, CreateFromPeakCopiesDeeplyWhileCloneShares) {
  Peak source;
  source.SetArea(42);
  source.SetName("p");
  source.SetNegativeDataPermitted(true);
  // Each merged peak holds a merged peak itself, so the checks reach two levels down. The areas 0
  // and 1 show whether the order is kept.
  for (int i = 0; i < 2; ++i) {
    auto merged = std::make_shared<Peak>();
    merged->SetArea(i);
    merged->MergePeaks()->Add(std::make_shared<Peak>());
    source.MergePeaks()->Add(merged);
  }
  Peak copy;
  copy.CreateFromPeak(source);
  EXPECT_EQ(copy.Area(), 42);
  EXPECT_EQ(copy.Name(), "p");
  // CreateFromPeak does not carry the permission for negative data over, unlike Clone below.
  EXPECT_FALSE(copy.NegativeDataPermitted());
  ASSERT_EQ(copy.MergedPeaks().size(), 2u);
  EXPECT_NE(copy.MergedPeaks()[0], source.MergedPeaks()[0]);
  EXPECT_NE(copy.MergedPeaks()[0]->MergedPeaks()[0], source.MergedPeaks()[0]->MergedPeaks()[0]);
  EXPECT_EQ(copy.MergedPeaks()[1]->Area(), 1);

  const auto clone = source.Clone();
  // The clone has a list of its own, but the peaks in it are the source's objects. Adding to one
  // list leaves the other alone, while changing a merged peak shows in both.
  EXPECT_NE(clone->MergePeaks(), source.MergePeaks());
  EXPECT_EQ(clone->MergedPeaks()[0], source.MergedPeaks()[0]);
  EXPECT_TRUE(clone->NegativeDataPermitted());
  EXPECT_TRUE(clone->Equals(&source));

  // Construction from a pointer duplicates merged peaks, nested ones included, as CreateFromPeak
  // does.
  const Peak built(&source);
  EXPECT_TRUE(built.Valid());
  EXPECT_DOUBLE_EQ(built.Area(), 42);
  EXPECT_NE(built.MergedPeaks()[1], source.MergedPeaks()[1]);
  EXPECT_DOUBLE_EQ(built.MergedPeaks()[1]->Area(), 1);
  EXPECT_EQ(built.MergedPeaks()[1]->MergedPeaks().size(), 1u);
}

TEST(PeakTest, CopiedFromAnAccessInterfaceThroughThePurityTimes) {
  Peak source;
  source.SetAmountLow(1.25), source.SetAmountHigh(2.5), source.SetValid(false), source.SetNoise(-1);
  source.SetLeftEdge(Corvane::Data::EdgeType::Valley), source.SetFittedPoints(9), source.SetScans(4);
  const Corvane::Data::Interfaces::IPeakAccess& access = source;
  const Peak copy(&access);
  EXPECT_DOUBLE_EQ(copy.AmountLow(), 1.25);
  // The high amount set on the source is read back as the purity high time, so both names answer
  // the same value.
  EXPECT_DOUBLE_EQ(copy.PurityHighTime(), 2.5);
  // The source's false is kept; a peak built from null, below, is valid.
  EXPECT_FALSE(copy.Valid());
  EXPECT_EQ(copy.NoiseResult(), NoiseClassification::NotAvailable);
  EXPECT_EQ(copy.LeftEdge(), Corvane::Data::EdgeType::Valley);
  EXPECT_EQ(copy.FittedPoints(), 9);
  EXPECT_EQ(copy.Scans(), 4);
  EXPECT_TRUE(copy.Equals(&source));
  const Peak none(nullptr);
  EXPECT_TRUE(none.Valid());
  EXPECT_TRUE(none.MergedPeaks().empty());

  // A peak copied from itself keeps its values and gets merged peaks of its own.
  Peak self;
  self.SetArea(3);
  self.MergePeaks()->Add(std::make_shared<Peak>());
  // Holding this pointer keeps the old merged peak alive, so a new one cannot be placed at the
  // same address and make the last check fail by accident.
  const auto before = self.MergedPeaks()[0];
  // Source and target are one object: emptying the list before reading it would lose the merged
  // peak, which the size check would catch.
  self.CreateFromPeak(self);
  EXPECT_DOUBLE_EQ(self.Area(), 3);
  ASSERT_EQ(self.MergedPeaks().size(), 1u);
  EXPECT_NE(self.MergedPeaks()[0], before);
}

// Every value a peak holds reaches a copy made through its access interface and a clone, and
// takes part in equality: a peak with all values set apart from the defaults, changed one value
// at a time.
TEST(PeakTest, EveryValueIsCopiedAndCompared) {
  using Corvane::Data::EdgeType;
  using Corvane::Data::PeakDirection;
  // The numbers differ from field to field, so a copy that mixes up two of them does not compare
  // equal. Valid is set to false because a new peak is valid.
  Peak source;
  source.SetLeft(PeakPoint(1, 2, 3)), source.SetApex(PeakPoint(2, 40, 4)), source.SetRight(PeakPoint(3, 5, 6));
  source.SetArea(7), source.SetBasePeakMass(8), source.SetMassToCharge(9), source.SetExpectedRT(10);
  source.SetNoise(11), source.SetRmsNoise(true), source.SetScanAtApex(12), source.SetName("peak"), source.SetScans(13);
  source.SetLeftEdge(EdgeType::Tail), source.SetRightEdge(EdgeType::Tilt), source.SetValid(false);
  source.SetSaturated(true), source.SetValleyDetect(true), source.SetDirection(PeakDirection::Negative);
  source.SetFit(14), source.SetFittedWidth(15), source.SetFittedIntensity(16), source.SetFittedRT(17);
  source.SetFittedAsymmetry(18), source.SetFittedFunction(19), source.SetFittedPoints(20), source.SetPurity(21);
  source.SetAmountLow(22), source.SetAmountHigh(23);

  const Peak copy(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_TRUE(source.Clone()->Equals(&source));

  // The name is printed on failure and tells which value the comparison missed.
  struct Change { const char* name; std::function<void(Peak&)> apply; };
  const Change changes[] = {
      {"Left", [](Peak& p) { p.SetLeft(PeakPoint(1, 2, 0)); }},
      {"Apex", [](Peak& p) { p.SetApex(PeakPoint(0, 40, 4)); }},
      {"Right", [](Peak& p) { p.SetRight(PeakPoint(3, 0, 6)); }},
      {"Area", [](Peak& p) { p.SetArea(0); }},
      {"BasePeakMass", [](Peak& p) { p.SetBasePeakMass(0); }},
      {"MassToCharge", [](Peak& p) { p.SetMassToCharge(0); }},
      {"ExpectedRT", [](Peak& p) { p.SetExpectedRT(0); }},
      {"Noise", [](Peak& p) { p.SetNoise(0); }},
      {"RmsNoise", [](Peak& p) { p.SetRmsNoise(false); }},
      {"ScanAtApex", [](Peak& p) { p.SetScanAtApex(0); }},
      {"Name", [](Peak& p) { p.SetName(std::nullopt); }},
      {"Scans", [](Peak& p) { p.SetScans(0); }},
      {"LeftEdge", [](Peak& p) { p.SetLeftEdge(EdgeType::Base); }},
      {"RightEdge", [](Peak& p) { p.SetRightEdge(EdgeType::Base); }},
      {"Valid", [](Peak& p) { p.SetValid(true); }},
      {"Saturated", [](Peak& p) { p.SetSaturated(false); }},
      {"ValleyDetect", [](Peak& p) { p.SetValleyDetect(false); }},
      {"Direction", [](Peak& p) { p.SetDirection(PeakDirection::Positive); }},
      {"Fit", [](Peak& p) { p.SetFit(0); }},
      {"FittedWidth", [](Peak& p) { p.SetFittedWidth(0); }},
      {"FittedIntensity", [](Peak& p) { p.SetFittedIntensity(0); }},
      {"FittedRT", [](Peak& p) { p.SetFittedRT(0); }},
      {"FittedAsymmetry", [](Peak& p) { p.SetFittedAsymmetry(0); }},
      {"FittedFunction", [](Peak& p) { p.SetFittedFunction(0); }},
      {"FittedPoints", [](Peak& p) { p.SetFittedPoints(0); }},
      {"NegativeDataPermitted", [](Peak& p) { p.SetNegativeDataPermitted(true); }},
      {"Purity", [](Peak& p) { p.SetPurity(0); }},
      {"AmountLow", [](Peak& p) { p.SetAmountLow(0); }},
      {"AmountHigh", [](Peak& p) { p.SetAmountHigh(0); }},
  };
  for (const Change& change : changes) {
    // A new copy for each row keeps the changes apart; on a reused one, an earlier change would
    // hide a value that Equals ignores.
    Peak changed(&source);
    change.apply(changed);
    EXPECT_FALSE(changed.Equals(&source)) << change.name;
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
