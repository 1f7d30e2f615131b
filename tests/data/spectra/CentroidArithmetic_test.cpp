/*
 * Checks the arithmetic that adds and subtracts scans with centroid streams. The first tests pin
 * down the mass windows and tolerance factors that decide whether two centroids count as the same
 * peak; the later ones apply the + and - operators and inspect the result. Matched peaks are
 * folded into one with an intensity-weighted mass, and unmatched ones are kept or dropped
 * depending on the operation and the side they come from. For FT centroid scans the segmented
 * points and the scan statistics have to follow the stream. Invalid input must fail before the
 * left operand is altered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "tests/data/spectra/ScanArithmeticFixtures.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Testing::IntensitiesOf;
using VelmorPexton::Testing::MakeScan;
using VelmorPexton::Testing::MakeStream;
using VelmorPexton::Testing::PositionsOf;

// Ppm and mmu windows come from the tolerance: 400 * 5 / 1e6 = 0.002 and 5 / 1000 = 0.005. Without
// a unit the window grows with the square of the mass, 400 * 400 * 2e-6 = 0.32, and under the FT
// law with its power 1.5, where 400 * 20 = 8000 multiplies the factor.
TEST(CentroidArithmeticTest, MassWindows) {
  struct Case {
    const char* name;
    bool profilePeak;
    double mass, factor, tolerance;
    bool ftLaw;
    ToleranceMode unit;
    double expected;
  };
  // Profile peaks take the wider of two windows. At mass 400, 1 ppm gives 0.0004 and loses to
  // 0.32; at mass 100 the resolution gives 0.002 and loses to 5 mmu.
  const Case cases[] = {
      {"centroid ppm", false, 400, 2e-6, 5, false, ToleranceMode::Ppm, 0.002},
      {"centroid mmu", false, 400, 2e-6, 5, false, ToleranceMode::Mmu, 0.005},
      {"centroid by resolution", false, 400, 2e-6, 5, false, ToleranceMode::None, 0.32},
      {"centroid FT law", false, 400, 1e-7, 5, true, ToleranceMode::Amu, 8000 * 1e-7},
      {"profile ppm, resolution wider", true, 400, 2e-6, 1, false, ToleranceMode::Ppm, 0.32},
      {"profile mmu, tolerance wider", true, 100, 2e-7, 5, false, ToleranceMode::Mmu, 0.005},
      {"profile FT law", true, 400, 1e-7, 5, true, ToleranceMode::None, 8000 * 1e-7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = c.profilePeak
                           ? Scan::CalculateMassFuzzForProfilePeak(c.mass, c.factor, c.tolerance, c.ftLaw, c.unit)
                           : Scan::CalculateMassFuzzForCentroidPeak(c.mass, c.factor, c.tolerance, c.ftLaw, c.unit);
    EXPECT_NEAR(got, c.expected, 1e-12);
  }
}

// Both factors describe half the peak width at mass 400 and resolution 20000, which is 0.5 * 400 /
// 20000 = 0.01. Dividing by 400 squared gives 6.25e-8, and dividing by 400 to the power 1.5 gives
// 1.25e-6.
TEST(CentroidArithmeticTest, ToleranceFactorsFromTheBasePeak) {
  auto stream = MakeStream({300.0, 400.0, 500.0}, {5.0, 50.0, 7.0}, {10000.0, 20000.0, 30000.0});
  EXPECT_NEAR(Scan::CalculateToleranceFactorForLabels(*stream, 1, false), 6.25e-8, 1e-20);
  EXPECT_NEAR(Scan::CalculateToleranceFactorForLabels(*stream, 1, true), 1.25e-6, 1e-18);
  EXPECT_EQ(Scan::SearchBasePeakIndex(400.0, *stream, 3), 1);
  // The last argument limits how many centroids are searched: with 1 only the first is seen, and
  // 99 is cut to the stream's length.
  EXPECT_EQ(Scan::SearchBasePeakIndex(400.0, *stream, 1), 0);
  EXPECT_EQ(Scan::SearchBasePeakIndex(400.0, *stream, 99), 1);

  double factor = 0.0;
  // The return value is inverted from what one might expect: false means that a factor was
  // computed, true that the zero resolution allowed none.
  EXPECT_FALSE(Scan::CalculateToleranceFactor(3, *stream, 400.0, factor, false));
  EXPECT_NEAR(factor, 6.25e-8, 1e-20);
  auto unresolved = MakeStream({400.0}, {1.0}, {0.0});
  EXPECT_TRUE(Scan::CalculateToleranceFactor(1, *unresolved, 400.0, factor, false));
  Scan scan;
  // With no resolution in either stream the factor falls back to 2e-6. In the next call one
  // resolved stream is enough to obtain a computed factor.
  Scan::GetToleranceFactor(scan, scan, *unresolved, *unresolved, 1, factor, false, 1);
  EXPECT_EQ(factor, 2e-6);
  Scan::GetToleranceFactor(scan, scan, *stream, *unresolved, 1, factor, false, 3);
  EXPECT_NEAR(factor, 6.25e-8, 1e-20);
}

// The peak width w replaces the ppm window t only in the case where it lies between t and the raw
// tolerance number T. In the third row w = 0.005 exceeds T = 0.001, so t = 500 * 1e-9 is used.
TEST(CentroidArithmeticTest, StreamToleranceWithThePeakWidthRule) {
  struct Case {
    const char* name;
    ToleranceMode unit;
    double tolerance, mass, resolutionFactor;
    bool usePeakWidth;
    double expected;
  };
  const Case cases[] = {
      {"ppm", ToleranceMode::Ppm, 10, 500, 1.0 / 50000, false, 0.005},
      // w = 500 * 0.5 / 50000 = 0.005 lies between t = 0.0005 and T = 1.
      {"ppm, peak width", ToleranceMode::Ppm, 1, 500, 1.0 / 50000, true, 0.005},
      {"ppm, peak width above T", ToleranceMode::Ppm, 0.001, 500, 1.0 / 50000, true, 500 * 1e-9},
      {"mmu", ToleranceMode::Mmu, 2, 500, 1.0, true, 0.002},
      {"no unit: 0.05 of the mass", ToleranceMode::None, 100, 500, 1.0 / 50000, true, 500 * 0.05 / 50000},
      {"no unit: the tolerance", ToleranceMode::None, 0.0001, 500, 1.0, false, 0.0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scan scan;
    scan.SetToleranceUnit(c.unit);
    scan.SetMassResolution(c.tolerance);
    auto stream = MakeStream({c.mass}, {1.0});
    EXPECT_NEAR(Scan::ConvertCentroidStreamTolerance(scan, *stream, 0, c.usePeakWidth, c.resolutionFactor),
                c.expected, 1e-15);
  }
}

// Five input centroids with one match give four. The result must be cut to that length, with its
// parallel arrays still equal in size.
TEST(CentroidArithmeticTest, AddingStreamsFoldsMatchesAndKeepsOnlyUsedCentroids) {
  auto left = MakeScan({100.0, 200.0, 300.0}, {1, 1, 1}, 1, 5.0);
  auto right = MakeScan({200.001, 400.0}, {1, 1}, 1, 5.0);
  left->SetCentroidScan(MakeStream({100.0, 200.0, 300.0}, {10, 30, 5}, {}, {2, 1, 0},
                                   {PeakOptions::Reference, PeakOptions::None, PeakOptions::None}));
  right->SetCentroidScan(MakeStream({200.001, 400.0}, {10, 7}, {}, {3, 0},
                                    {PeakOptions::Saturated, PeakOptions::None}));
  // Held from before the addition, to prove that the right operand's stream is left as it was.
  const auto rightStream = right->CentroidScan();
  auto sum = left + right;
  const CentroidStream& out = *sum->CentroidScan();
  ASSERT_EQ(out.Length(), 4);
  ASSERT_TRUE(out.TryValidate());
  // Weighting by intensity pulls the mass towards the stronger peak: (6000 + 2000.01) / 40 =
  // 200.00025.
  EXPECT_DOUBLE_EQ((*out.Masses())[1], (200.0 * 30 + 200.001 * 10) / 40);
  EXPECT_EQ(*out.Intensities(), (std::vector<double>{10, 40, 5, 7}));
  // The matched peaks carry charges 1 and 3; as they disagree, the folded peak gets 0. The
  // unmatched first peak keeps its 2.
  EXPECT_EQ(*out.Charges(), (std::vector<double>{2, 0, 0, 0}));
  EXPECT_EQ((*out.Flags())[0], PeakOptions::Reference);
  EXPECT_EQ((*out.Flags())[1], PeakOptions::Saturated);
  EXPECT_EQ(rightStream->Length(), 2);
  EXPECT_EQ(*rightStream->Intensities(), (std::vector<double>{10, 7}));
}

TEST(CentroidArithmeticTest, ASummedStreamAnswersRangeQueriesOverEveryCentroid) {
  // 3 + 2 centroids with one match: a spare zero slot after the last one would break the
  // ascending masses the range queries bisect, and the query at 400 would find nothing.
  auto left = MakeScan({100.0, 200.0, 300.0}, {1, 1, 1}, 1, 5.0);
  auto right = MakeScan({200.001, 400.0}, {1, 1}, 1, 5.0);
  left->SetCentroidScan(MakeStream({100.0, 200.0, 300.0}, {10, 30, 5}));
  right->SetCentroidScan(MakeStream({200.001, 400.0}, {10, 7}));
  const CentroidStream& out = *(left + right)->CentroidScan();
  EXPECT_TRUE(std::is_sorted(out.Masses()->begin(), out.Masses()->end()));
  struct Case {
    double low, high, sum;
  };
  // The windows catch the lone peak at 400, the folded peak of 30 + 10, and everything: 10 + 40 +
  // 5 + 7 = 62.
  const Case cases[] = {{350.0, 450.0, 7}, {150.0, 250.0, 40}, {0.0, 1000.0, 62}};
  const MassOptions options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    EXPECT_EQ(out.SumIntensities({std::make_shared<Range>(c.low, c.high)}, &options), c.sum);
  }
}

// At 300 the background is stronger, 4 - 9 is negative, and the peak disappears. The peak at 600
// exists only in the background and is not carried over either.
TEST(CentroidArithmeticTest, SubtractingStreamsRemovesBackgroundAndClearsResolutions) {
  auto left = MakeScan({100.0, 200.0}, {1, 1}, 1, 5.0);
  auto right = MakeScan({200.0}, {1}, 1, 5.0);
  left->SetCentroidScan(MakeStream({100.0, 200.0, 300.0}, {10, 30, 4}));
  right->SetCentroidScan(MakeStream({200.0, 300.0, 600.0}, {12, 9, 50}));
  auto difference = left - right;
  const CentroidStream& out = *difference->CentroidScan();
  ASSERT_TRUE(out.TryValidate());
  // The mass is weighted with the sum of the intensities, 30 + 12 = 42, although the resulting
  // intensity is their difference, 18.
  EXPECT_EQ(*out.Masses(), (std::vector<double>{100.0, (200.0 * 30 + 200.0 * 12) / 42}));
  EXPECT_EQ(*out.Intensities(), (std::vector<double>{10, 18}));
  // Resolutions are set to zero and not removed, so the array still matches the others in length.
  EXPECT_EQ(*out.Resolutions(), (std::vector<double>{0, 0}));

  // A scan without a centroid stream has nothing to subtract from and stays valid.
  auto plain = MakeScan({100.0}, {5}, 1);
  auto background = MakeScan({100.0}, {2}, 1);
  background->SetCentroidScan(MakeStream({100.0}, {2}));
  // Only the segmented data is subtracted here, 5 - 2 = 3.
  EXPECT_EQ(IntensitiesOf(*(plain - background)), (std::vector<double>{3}));
}

// FT centroid scans: segmented data holding the same points as the stream.
std::shared_ptr<Scan> FtCentroidScan(std::vector<double> masses, std::vector<double> intensities) {
  // At mass 500 a tolerance of 5 ppm is 0.0025, so 500.001 in the addition test matches 500.
  auto scan = MakeScan(masses, intensities, 20, 5.0, ToleranceMode::Ppm);
  scan->ScanStatistics()->SetIsCentroidScan(true);
  scan->SetCentroidScan(MakeStream(masses, intensities));
  return scan;
}

TEST(CentroidArithmeticTest, FtCentroidAdditionCombinesStreamPointsAndStatistics) {
  auto left = FtCentroidScan({300.0, 500.0}, {10, 30});
  auto right = FtCentroidScan({500.001, 700.0}, {10, 40});
  auto sum = left + right;
  EXPECT_EQ(sum->CentroidScan()->Length(), 3);
  EXPECT_EQ(*sum->CentroidScan()->Intensities(), (std::vector<double>{10, 40, 40}));
  EXPECT_EQ(IntensitiesOf(*sum), (std::vector<double>{10, 40, 40}));
  EXPECT_NEAR(PositionsOf(*sum)[1], (500.0 * 30 + 500.001 * 10) / 40, 1e-12);
  // The segment size has to follow the merged count, or readers would run past the points or miss
  // some.
  EXPECT_EQ((*sum->SegmentedScan()->SegmentSizes())[0], 3);
  // The total is 10 + 40 + 40, and the other statistics describe the merged points too.
  EXPECT_EQ(sum->ScanStatistics()->TIC(), 90.0);
  EXPECT_EQ(sum->ScanStatistics()->PacketCount(), 3);
  EXPECT_EQ(sum->ScanStatistics()->BasePeakIntensity(), 40.0);
  EXPECT_EQ(sum->ScanStatistics()->HighMass(), 700.0);
}

TEST(CentroidArithmeticTest, FtCentroidSubtractionDropsLoneBackgroundPeaks) {
  auto left = FtCentroidScan({300.0, 500.0}, {10, 30});
  auto right = FtCentroidScan({400.0, 500.0}, {99, 12});
  auto difference = left - right;
  const CentroidStream& out = *difference->CentroidScan();
  EXPECT_EQ(*out.Masses(), (std::vector<double>{300.0, 500.0}));
  EXPECT_EQ(*out.Intensities(), (std::vector<double>{10, 18}));
  EXPECT_EQ(*out.Resolutions(), (std::vector<double>{0, 0}));
  EXPECT_EQ(IntensitiesOf(*difference), (std::vector<double>{10, 18}));
  // The base peak is found again among the remaining points: 30 - 12 = 18.
  EXPECT_EQ(difference->ScanStatistics()->BasePeakIntensity(), 18.0);
  // The total is the difference of the operands' totals. It includes the dropped background peak
  // of 99, so it is -71 and not the 28 that the remaining points add up to.
  EXPECT_EQ(difference->ScanStatistics()->TIC(), 40.0 - 111.0);

  // The segmented lists are walked with the stream's indexes: too few points is an error,
  // raised before anything changes.
  auto shortLeft = FtCentroidScan({300.0, 500.0}, {10, 30});
  shortLeft->SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(MakeSharedArray<double>({300.0}),
                                                                      MakeSharedArray<double>({10.0})));
  const auto stream = shortLeft->CentroidScan();
  EXPECT_THROW(shortLeft - FtCentroidScan({500.0}, {1}), IndexOutOfRangeException);
  // Comparing the pointers shows that the stream was not even replaced by an equal one.
  EXPECT_EQ(shortLeft->CentroidScan(), stream);
}

TEST(CentroidArithmeticTest, InvalidStreamsFailWithTheirMessages) {
  try {
    Scan::ValidateCentroidScan(nullptr);
    // FAIL returns from the test without throwing, so the catch block cannot swallow it.
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "CentroidStream object should not be null");
  }
  auto left = MakeScan({100.0}, {1}, 1);
  auto right = MakeScan({100.0}, {1}, 1);
  left->SetCentroidScan(MakeStream({100.0}, {1}));
  auto broken = MakeStream({100.0}, {1});
  // One mass but no noise value: the parallel arrays of a stream must have equal lengths.
  broken->SetNoises(MakeSharedArray<double>());
  right->SetCentroidScan(broken);
  EXPECT_THROW(left + right, ArgumentException);
  // The right stream is rejected before the left one has been touched.
  EXPECT_EQ(left->CentroidScan()->Length(), 1);
}

}  // namespace
