/*
 * Pins the defaults, copying and unit arithmetic of MassOptions and Tolerance, which turn a
 * tolerance and a mass into an absolute mass width. The two differ at the edges: a null source
 * gives MassOptions its usual default of 500 mmu, but gives Tolerance mode None with value 0
 * instead of its default of 10 mmu. Keep their conversions apart when changing either.
 */
#include <gtest/gtest.h>

#include "data/spectra/MassOptions.h"
#include "data/spectra/Tolerance.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

TEST(MassOptionsTest, DefaultsAndConstruction) {
  MassOptions options;
  EXPECT_EQ(options.Tolerance(), 500.0);
  EXPECT_EQ(options.Precision(), 1);
  EXPECT_EQ(options.ToleranceUnits(), ToleranceUnits::mmu);
  const MassOptions custom(5.0, ToleranceUnits::ppm, 4);
  const MassOptions copied(&custom);
  EXPECT_EQ(copied.Tolerance(), 5.0);
  EXPECT_EQ(copied.Precision(), 4);
  EXPECT_EQ(copied.ToleranceUnits(), ToleranceUnits::ppm);
  const MassOptions fromNothing(static_cast<const Interfaces::IMassOptionsAccess*>(nullptr));
  EXPECT_EQ(fromNothing.Tolerance(), 500.0);
  auto clone = custom.Clone();
  EXPECT_TRUE(clone->Equals(&custom));
  clone->SetTolerance(6.0);
  EXPECT_EQ(custom.Tolerance(), 5.0);
  EXPECT_FALSE(clone->Equals(&custom));
}

TEST(MassOptionsTest, ToleranceAtMassByUnit) {
  // Worked rows: 500 mmu is 500 / 1000 = 0.5 at any mass, and 10 ppm at 400 is 10 * 400 / 1e6 =
  // 0.004, with the sign following the mass. A unit outside the enum ignores the tolerance of 3.0
  // and gives 0.5.
  struct Case {
    double tolerance;
    ToleranceUnits units;
    double mass, expected;
  } cases[] = {
      {500.0, ToleranceUnits::mmu, 400.0, 0.5},
      {10.0, ToleranceUnits::ppm, 400.0, 0.004},
      {10.0, ToleranceUnits::amu, 400.0, 10.0},
      {10.0, ToleranceUnits::ppm, -400.0, -0.004},
      {3.0, static_cast<ToleranceUnits>(7), 400.0, 0.5},
      {3.0, static_cast<ToleranceUnits>(7), 1e6, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MassOptions(c.tolerance, c.units).GetToleranceAtMass(c.mass), c.expected)
        << static_cast<int>(c.units);
  }
}

TEST(MassOptionsTest, ToleranceStrings) {
  EXPECT_EQ(MassOptions().ToleranceString(), "mmu");
  EXPECT_EQ(MassOptions::GetToleranceString(ToleranceUnits::ppm), "ppm");
  EXPECT_EQ(MassOptions::GetToleranceString(ToleranceUnits::amu), "amu");
}

TEST(ToleranceTest, DefaultsCopyAndDelta) {
  const Tolerance fresh;
  EXPECT_EQ(fresh.Mode(), ToleranceMode::Mmu);
  EXPECT_EQ(fresh.Value(), 10.0);
  EXPECT_DOUBLE_EQ(fresh.DeltaAtMass(1000.0), 0.01);
  const Tolerance fromNothing(static_cast<const Tolerance*>(nullptr));
  EXPECT_EQ(fromNothing.Mode(), ToleranceMode::None);
  EXPECT_EQ(fromNothing.Value(), 0.0);
  EXPECT_EQ(fromNothing.DeltaAtMass(1000.0), 0.0);
  const Tolerance source(ToleranceMode::Ppm, 5.0);
  const Tolerance copy(&source);
  EXPECT_EQ(copy.Mode(), ToleranceMode::Ppm);
  EXPECT_EQ(copy.Value(), 5.0);

  // Here 5 ppm at 200 is 5 * 200 / 1e6 = 0.001, which GetMassLimits below applies on both sides.
  // None and an unknown mode give 0, where MassOptions falls back to 0.5.
  struct Case {
    ToleranceMode mode;
    double value, mass, delta;
  } cases[] = {
      {ToleranceMode::Amu, 0.5, 100.0, 0.5},     {ToleranceMode::Mmu, 5.0, 100.0, 0.005},
      {ToleranceMode::Ppm, 5.0, 200.0, 0.001},   {ToleranceMode::None, 5.0, 100.0, 0.0},
      {static_cast<ToleranceMode>(9), 5.0, 100.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Tolerance(c.mode, c.value).DeltaAtMass(c.mass), c.delta);

  double low = 0.0;
  double high = 0.0;
  Tolerance(ToleranceMode::Ppm, 5.0).GetMassLimits(200.0, low, high);
  EXPECT_DOUBLE_EQ(low, 199.999);
  EXPECT_DOUBLE_EQ(high, 200.001);
}

}  // namespace
