#include "processing/averaging/FtTargetSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Exceptions.h"
#include "processing/averaging/ProfileSummation.h"
#include "tests/processing/averaging/FtScans.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

namespace DB = Data::Business;
using Testing::FtMass;
using Testing::FtScan;

FindSegmentedScan Over(const std::vector<std::shared_ptr<DB::Scan>>& scans) {
  return [scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)]->SegmentedScan(); };
}

TEST(FtTargetSpectrumTest, TheAxisCoversEveryScanAtTheFinestStep) {
  // Scan 0 spans frequencies 10000 .. 9991 at step 1, scan 1 9995 .. 9980 at step 1.
  const std::vector<std::shared_ptr<DB::Scan>> scans = {FtScan(1, 1e4, std::vector<double>(10, 1.0)),
                                                        FtScan(2, 9995.0, std::vector<double>(16, 1.0))};
  const auto target = FtTargetSpectrum::Parameters(*scans[0], Over(scans), 2);
  EXPECT_EQ(target->Coefficient1(), Testing::kFtC1);
  EXPECT_EQ(target->Coefficient2(), 0.0);
  EXPECT_DOUBLE_EQ(target->BaseFrequency(), 1e4);
  EXPECT_DOUBLE_EQ(target->DeltaFrequency(), 1.0);
  EXPECT_EQ(target->HighestMass(), FtMass(9980.0));
  EXPECT_EQ(target->SegmentRange()->Low(), FtMass(1e4));
  EXPECT_EQ(target->SegmentRange()->High(), FtMass(9980.0));
  const ProfileData profile = FtTargetSpectrum::Profile(FtTargetSpectrum::MassTable(*target));
  ASSERT_EQ(profile.Length(), 21);
  for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(profile.Masses[i], FtMass(1e4 - static_cast<double>(i))) << i;

  // Each scan contributes inside its own points only: bins 0..4 hold scan 0 alone, 10..20
  // scan 1 alone, the overlap both, each halved; the last point of a scan gives nothing.
  ProfileData summed = profile;
  ProfileSummation::SumSerial(Over(scans), summed, 2);
  for (std::size_t i = 0; i < 21; ++i) {
    const double expected = (i < 9 ? 0.5 : 0.0) + (i >= 5 && i < 20 ? 0.5 : 0.0);
    EXPECT_DOUBLE_EQ(summed.Intensities[i], expected) << i;
  }
}

TEST(FtTargetSpectrumTest, TheCalibrationComesFromCoefficientsTwoToFour) {
  const struct {
    std::vector<double> coefficients;
    double c1, c2, c3;
  } cases[] = {
      {{9.0, 9.0, Testing::kFtC1, 0.5}, Testing::kFtC1, 0.5, 0.0},
      {{9.0, 9.0, Testing::kFtC1, 0.5, 0.25, 7.0}, Testing::kFtC1, 0.5, 0.25},
      {{9.0, 9.0, 0.0, 1e10, 3.0}, 0.0, 1e10, 3.0},
  };
  for (const auto& c : cases) {
    const auto scan = FtScan(1, 1e4, {1.0, 2.0, 1.0});
    scan->CentroidScan()->SetCoefficients(Data::MakeSharedArray(c.coefficients));
    const auto target = FtTargetSpectrum::Parameters(*scan, Over({scan}), 1);
    EXPECT_EQ(target->Coefficient1(), c.c1) << c.coefficients.size();
    EXPECT_EQ(target->Coefficient2(), c.c2) << c.coefficients.size();
    EXPECT_EQ(target->Coefficient3(), c.c3) << c.coefficients.size();
  }
}

TEST(FtTargetSpectrumTest, MassTablesInChunksForBothCalibrations) {
  DB::MassToFrequencyConverter linear;
  linear.SetCoefficient1(Testing::kFtC1);
  linear.SetBaseFrequency(1e4);
  linear.SetDeltaFrequency(0.25);
  linear.SetHighestMass(FtMass(1e4 - 0.25 * 4500));
  const auto chunks = FtTargetSpectrum::MassTable(linear);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].Filled, 2000);
  EXPECT_EQ(chunks[1].Filled, 2000);
  EXPECT_EQ(chunks[2].Filled, 501);

  // Coefficient1 0: mass = C2 / f^2, four samples per step; the two computed past the highest
  // mass are dropped.
  DB::MassToFrequencyConverter quadratic;
  quadratic.SetCoefficient2(1e10);
  quadratic.SetBaseFrequency(1e4);
  quadratic.SetDeltaFrequency(1.0);
  quadratic.SetHighestMass(1e10 / (9002.5 * 9002.5));
  const ProfileData profile = FtTargetSpectrum::Profile(FtTargetSpectrum::MassTable(quadratic));
  ASSERT_EQ(profile.Length(), 998);
  for (std::size_t i = 0; i < 998; ++i) {
    const double f = 1e4 - static_cast<double>(i);
    EXPECT_DOUBLE_EQ(profile.Masses[i], 1e10 / (f * f)) << i;
  }
}

// Without Coefficient1 every sample past the first is C2 / f^2 + C3 / f^4 to the last bit, at
// the frequency the four-sample step gives it, with or without a third coefficient.
TEST(FtTargetSpectrumTest, QuadraticAxisMassesAreTheFormulasToTheBit) {
  for (const double c3 : {0.0, -0.0, 3e17}) {
    SCOPED_TRACE(c3);
    DB::MassToFrequencyConverter quadratic;
    quadratic.SetCoefficient2(1e10);
    quadratic.SetCoefficient3(c3);
    quadratic.SetBaseFrequency(1e4);
    quadratic.SetDeltaFrequency(0.37);
    quadratic.SetHighestMass(1e10 / (8000.0 * 8000.0));
    std::vector<double> masses;
    FtTargetSpectrum::MassAxis(quadratic, masses);
    ASSERT_GT(masses.size(), 1000u);
    const double base = 1e4, delta = 0.37;
    for (std::size_t i = 1; i < masses.size(); ++i) {
      const std::size_t step = i / 4 * 4;  // the step's first sample
      double f = 0.0;
      if (i % 4 == 0) {
        const double f1 = base - static_cast<double>(step - 3) * delta;
        f = f1 - delta - delta - delta;
      } else {
        const double f1 = base - static_cast<double>(step + 1) * delta;
        f = i % 4 == 1 ? f1 : i % 4 == 2 ? f1 - delta : f1 - delta - delta;
      }
      const double f2 = f * f;
      ASSERT_EQ(masses[i], 1e10 / f2 + c3 / (f2 * f2)) << i;
    }
  }
}

TEST(FtTargetSpectrumTest, TheLastChunkNeedsFourMassesBeforeItsTailIsDropped) {
  // Samples up to the highest mass on the grid f = 1e4 - i; the axis that results.
  const struct {
    const char* name;
    bool quadratic;
    std::size_t samples;
    std::vector<std::int32_t> chunks;
  } cases[] = {
      {"one chunk of three is too short", false, 3, {}},
      {"a last chunk of three is dropped", false, 2003, {2000}},
      {"a last chunk of four is kept", false, 2004, {2000, 4}},
      // Four per step: the chunk closes past 1996 masses; the last holds four before its two
      // masses past the highest are dropped.
      {"four per step, cut after the check", true, 2002, {2000, 2}},
  };
  for (const auto& c : cases) {
    DB::MassToFrequencyConverter target;
    target.SetBaseFrequency(1e4);
    target.SetDeltaFrequency(1.0);
    const double lastFrequency = 1e4 - static_cast<double>(c.samples - 1);
    if (c.quadratic) {
      target.SetCoefficient2(1e10);
      target.SetHighestMass(1e10 / ((lastFrequency - 0.5) * (lastFrequency - 0.5)));
    } else {
      target.SetCoefficient1(Testing::kFtC1);
      target.SetHighestMass(FtMass(lastFrequency - 0.5));
    }
    std::vector<std::int32_t> filled;
    for (const auto& chunk : FtTargetSpectrum::MassTable(target)) filled.push_back(chunk.Filled);
    EXPECT_EQ(filled, c.chunks) << c.name;
  }
}

TEST(FtTargetSpectrumTest, ScansThatCannotGiveAnAxisFail) {
  const auto good = FtScan(1, 1e4, {1.0, 2.0, 1.0});
  // No centroid stream, no profile point, a listed scan without a mass range.
  auto noStream = std::make_shared<DB::Scan>(*good);
  noStream->SetCentroidScan(nullptr);
  EXPECT_THROW(FtTargetSpectrum::Parameters(*noStream, Over({good}), 1), Data::ArgumentException);
  const auto noPoints = FtScan(2, 1e4, {});
  EXPECT_THROW(FtTargetSpectrum::Parameters(*noPoints, Over({noPoints}), 1), Data::ArgumentException);
  auto noRange = FtScan(3, 1e4, {1.0, 2.0});
  noRange->SegmentedScan()->SetRanges(Data::MakeSharedArray<DB::Range>());
  EXPECT_THROW(FtTargetSpectrum::Parameters(*good, Over({good, noRange}), 2), Data::ArgumentException);
  // Two points at one mass make a step of 0 and an uncalibrated scan no frequency: neither
  // can give a grid, and neither may loop or allocate without bound.
  auto repeated = FtScan(4, 1e4, {1.0, 2.0});
  repeated->SegmentedScan()->SetPositions(Data::MakeSharedArray<double>({100.0, 100.0}));
  EXPECT_THROW(FtTargetSpectrum::MassTable(*FtTargetSpectrum::Parameters(*repeated, Over({repeated}), 1)),
               Data::ArgumentException);
  auto uncalibrated = FtScan(5, 1e4, {1.0, 2.0});
  uncalibrated->CentroidScan()->SetCoefficients(Data::MakeSharedArray<double>());
  EXPECT_THROW(FtTargetSpectrum::MassTable(*FtTargetSpectrum::Parameters(*uncalibrated, Over({uncalibrated}), 1)),
               Data::ArgumentException);
  DB::MassToFrequencyConverter tiny;
  tiny.SetCoefficient1(Testing::kFtC1);
  tiny.SetBaseFrequency(1e4);
  tiny.SetDeltaFrequency(1e-9);
  tiny.SetHighestMass(200.0);
  EXPECT_THROW(FtTargetSpectrum::MassTable(tiny), Data::ArgumentException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
