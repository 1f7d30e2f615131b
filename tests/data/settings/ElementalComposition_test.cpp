/*
 * Exercises the elemental composition settings, their ordered element list and the result record.
 * The settings are changed through plain fields and checked afterwards by a separate validation
 * call, while the element setters drop bad numbers at once. Exact message texts are compared, so a
 * change of wording fails here too.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/settings/ElementalCompositionParameters.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
using Corvane::Data::ToleranceMode;

TEST(ElementalCompositionParametersTest, ValidateNamesTheFirstInvertedPair) {
  EXPECT_NO_THROW(ElementalCompositionParameters().Validate());
  ElementalCompositionParameters fit;
  // The message shows that ZeroFitExpectedError is 1 by default, so this makes the pair equal.
  // Equal values are refused as well: the first must be strictly greater. The same holds below for
  // the limits at 100 and 100.
  fit.HundredFitExpectedError = 1.0;
  try {
    fit.Validate();
    FAIL();
  } catch (const Corvane::Data::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(),
                 "ZeroFitExpectedError must be greater than HundredFitExpectedError. Actual values are "
                 "ZeroFitExpectedError='1', HundredFitExpectedError='1'.");
  }
  ElementalCompositionParameters rdb;
  rdb.MinRdbLimit = 100;
  try {
    rdb.Validate();
    FAIL();
  } catch (const Corvane::Data::InvalidOperationException& e) {
    EXPECT_STREQ(
        e.what(),
        "MaxRdbLimit must be greater than MinRdbLimit. Actual values are MaxRdbLimit='100', MinRdbLimit='100'.");
  }
}

TEST(ElementalCompositionParametersTest, DefaultElementsAndTextForms) {
  ElementalCompositionParameters p;
  EXPECT_EQ(p.ElementsSubset.Count(), 0u);
  p.PerformDefaultSettings();
  // The second call must not append the defaults again; the count stays at 4.
  p.PerformDefaultSettings();
  ASSERT_EQ(p.ElementsSubset.Count(), 4u);
  EXPECT_EQ(p.ElementsSubset.Elements()[2].Sign, "O");
  EXPECT_EQ(p.ElementsSubset.Elements()[0].SymbolForBinding(), "12 C");
  EXPECT_EQ(p.MassToleranceModeAsString(), "mmu");
  // Matching is case-sensitive, and an unknown text leaves the mode as it was instead of throwing.
  p.SetMassToleranceModeAsString("PPM");
  EXPECT_EQ(p.MassToleranceMode, ToleranceMode::Mmu);
  p.SetMassToleranceModeAsString("ppm");
  EXPECT_EQ(p.MassToleranceMode, ToleranceMode::Ppm);
  EXPECT_EQ(p.SpectralFitCentroidAlgorithmAsString(), "FTVortane");
}

TEST(ElementsSubsetCollectionTest, OrderAndLimits) {
  ElementsSubsetCollection elements;
  elements.AddElementByOrder(ElementSubset("C", 12.011, 12, 0, 30, 0, 10, false, true));
  elements.AddElementByOrder(ElementSubset("H", 1.008, 1, 0, 60, 0, 10, false, true));
  elements.AddElementByOrder(ElementSubset("N", 14.007, 14, 0, 10, 0, 10, false, true));
  // Added last, C13 still lands between C and N. The expected order follows rising mass: 1.008,
  // 12.011, 13.003, 14.007.
  elements.AddElementByOrder(ElementSubset("C13", 13.003, 12, 0, 1, 0, 10, false, true));
  std::string order;
  for (const auto& e : elements.Elements()) order += e.Sign + ",";
  EXPECT_EQ(order, "H,C,C13,N,");
  ElementSubset e;
  // A rejected maximum is ignored silently, so the value stays at 200. NaN needs care because
  // every ordered comparison with it is false. The upper limit itself, 10000, is accepted below.
  for (double bad : {10001.0, -1.0, std::nan("")}) {
    e.SetMaximum(bad);
    EXPECT_EQ(e.MaximumAbs, 200.0) << bad;
  }
  e.SetMaximum(10000);
  EXPECT_EQ(e.Maximum(), 10000);
  // The flag decides where the setter writes: 0.5 goes to the relative minimum and the absolute
  // one keeps its 0.
  e.UseRatio = true;
  e.SetMinimum(0.5);
  EXPECT_EQ(e.MinimumRelative, 0.5);
  EXPECT_EQ(e.MinimumAbs, 0.0);
}

TEST(ElementalCompositionResultTest, PacketsAndEquality) {
  ElementalCompositionResult tested(0, 0, "C8H10N4O2", 194.08, 0, 0, 6, 0, 0, 0, 0, 0, 3, "");
  ASSERT_TRUE(tested.IsotopePackets.has_value());
  EXPECT_TRUE(tested.IsotopePackets->empty());
  tested.AddIsotope(1, 1, 194.1, 194.08, true, PacketMatchMode::Inside, 4);
  tested.AddIsotope(0.1, 0.1, 195.1, 195.08, false, PacketMatchMode::OutsideEast, 5);
  EXPECT_EQ(tested.IsotopePackets->at(1).OriginalPeakIndex, 5);
  ElementalCompositionResult plain;
  plain.AddIsotope(1, 1, 1, 1, true, PacketMatchMode::Inside, 0);
  EXPECT_EQ(plain.IsotopePackets->size(), 1u);
  EXPECT_FALSE(plain.Equals(&tested));
  // The plain result holds one packet and the new one was given none, yet they are equal, so
  // packets take no part in the comparison.
  EXPECT_TRUE(ElementalCompositionResult().Equals(&plain));  // two missing formulas
  EXPECT_FALSE(tested.Equals(nullptr));
}

}  // namespace
}  // namespace VelmorPexton::Testing
