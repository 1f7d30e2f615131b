#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/settings/Peak.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::NoiseClassification;
using Corvane::Data::Business::Peak;
using Corvane::Data::Business::PeakPoint;

TEST(PeakPoint, EqualityIsWithinTinyDifferences) {
  const PeakPoint a(1.0, 500.0, 3.0);
  EXPECT_TRUE(a == PeakPoint(1.0, 500.0, 3.0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(1e-29, 0, 0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(0, 1e-29, 0));
  EXPECT_FALSE(PeakPoint(0, 0, 0) == PeakPoint(0, 0, 1e-29));
}

TEST(PeakPoint, HashCapsEachTermAndSaturates) {
  struct Case { double rt, height; std::int32_t hash; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{1.0, 500.0, 50050}, Case{1000.0, 0.0, 10000}, Case{nan, 0.0, 0}, Case{0.0, nan, 0},
                        Case{0.0, 1e12, 1000000000},
                        Case{0.0, -1e12, std::numeric_limits<std::int32_t>::min()}, Case{-1.0, 0.0, -50}}) {
    SCOPED_TRACE(c.rt);
    EXPECT_EQ(PeakPoint(c.rt, c.height, 7.0).GetHashCode(), c.hash);
  }
}

TEST(Peak, BaselineIsTheLineBetweenItsEdges) {
  Peak peak;
  peak.Left = PeakPoint(1.0, 0, 10.0);
  peak.Right = PeakPoint(3.0, 0, 30.0);
  EXPECT_DOUBLE_EQ(peak.Baseline(2.0), 20.0);
  peak.Right = PeakPoint(3.0, 0, -10.0);
  EXPECT_EQ(peak.Baseline(2.5), 0.0);
  EXPECT_FALSE(std::signbit(peak.Baseline(2.5)));
  peak.NegativeDataPermitted = true;
  EXPECT_DOUBLE_EQ(peak.Baseline(2.5), -5.0);
  // Edges at one time: the left baseline, never a division by zero.
  peak.Right = PeakPoint(1.0, 0, 30.0);
  EXPECT_DOUBLE_EQ(peak.Baseline(5.0), 10.0);
}

TEST(Peak, NoiseResultAndSignalToNoise) {
  struct Case { double noise; NoiseClassification result; };
  for (const Case& c : {Case{-1, NoiseClassification::NotAvailable}, Case{0, NoiseClassification::Infinite},
                        Case{-2, NoiseClassification::Infinite}, Case{5, NoiseClassification::Value},
                        Case{std::nan(""), NoiseClassification::Value}}) {
    Peak peak;
    peak.SetNoise(c.noise);
    EXPECT_EQ(peak.NoiseResult(), c.result) << c.noise;
  }
  Peak peak;
  peak.Apex = PeakPoint(1, 10, 0);
  EXPECT_TRUE(std::isinf(peak.SignalToNoise()));
}

TEST(Peak, CreateFromPeakCopiesDeeplyWhileCloneShares) {
  Peak source;
  source.Area = 42;
  source.Name = "p";
  source.NegativeDataPermitted = true;
  for (int i = 0; i < 2; ++i) {
    auto merged = std::make_shared<Peak>();
    merged->Area = i;
    merged->MergePeaks()->Add(std::make_shared<Peak>());
    source.MergePeaks()->Add(merged);
  }
  Peak copy;
  copy.CreateFromPeak(source);
  EXPECT_EQ(copy.Area, 42);
  EXPECT_EQ(copy.Name, "p");
  EXPECT_FALSE(copy.NegativeDataPermitted);
  ASSERT_EQ(copy.MergedPeaks().size(), 2u);
  EXPECT_NE(copy.MergedPeaks()[0], source.MergedPeaks()[0]);
  EXPECT_NE(copy.MergedPeaks()[0]->MergedPeaks()[0], source.MergedPeaks()[0]->MergedPeaks()[0]);
  EXPECT_EQ(copy.MergedPeaks()[1]->Area, 1);

  const auto clone = source.Clone();
  EXPECT_NE(clone->MergePeaks(), source.MergePeaks());
  EXPECT_EQ(clone->MergedPeaks()[0], source.MergedPeaks()[0]);
  EXPECT_TRUE(clone->NegativeDataPermitted);
  EXPECT_TRUE(clone->Equals(&source));
}

}  // namespace
}  // namespace VelmorPexton::Testing
