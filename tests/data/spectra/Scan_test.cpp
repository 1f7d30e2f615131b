/*
 * These tests cover a scan as a holder of segmented data, a centroid stream and statistics. Its
 * preferred values come from the stream if one with a mass array is present and centroids are
 * preferred, and otherwise from the segmented data. Other tests fix what shallow and deep copies
 * carry over, how equality treats nested objects, how tolerances are converted, and how frequency
 * and noise tables or whole scans are derived. Many checks compare shared pointers, so they test
 * for the same array, not equal contents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "base/Exceptions.h"
#include "data/spectra/MassToFrequencyConverter.h"
#include "data/records/RunHeader.h"
#include "data/spectra/Scan.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

std::shared_ptr<CentroidStream> Centroids(std::vector<double> masses, std::vector<double> intensities) {
  // The size is taken before the vector is moved from, because the arrays below still need it.
  const std::size_t n = masses.size();
  auto stream = std::make_shared<CentroidStream>();
  stream->SetMasses(MakeSharedArray(std::move(masses)));
  stream->SetIntensities(MakeSharedArray(std::move(intensities)));
  stream->SetNoises(MakeSharedArray(std::vector<double>(n, 2.0)));
  stream->SetBaselines(MakeSharedArray(std::vector<double>(n, 1.0)));
  stream->SetResolutions(MakeSharedArray(std::vector<double>(n, 60000.0)));
  stream->SetCharges(MakeZeroedArray<double>(n));
  stream->SetFlags(MakeZeroedArray<PeakOptions>(n));
  // The length is set by hand to match the arrays, which all hold n values here.
  stream->SetLength(static_cast<std::int32_t>(n));
  return stream;
}

std::shared_ptr<Scan> ProfileScanWithCentroids() {
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(MakeSharedArray<double>({100.0, 100.5, 101.0}),
                                                                 MakeSharedArray<double>({1.0, 8.0, 2.0})));
  // The centroid differs from the profile's highest point in mass (100.49 against 100.5) and
  // intensity (9.5 against 8.0), so a test can tell which source a base peak came from.
  scan->SetCentroidScan(Centroids({100.49}, {9.5}));
  auto stats = std::make_shared<ScanStatistics>();
  stats->SetBasePeakMass(100.5);
  stats->SetBasePeakIntensity(8.0);
  stats->SetScanNumber(4);
  scan->SetScanStatistics(stats);
  scan->SetScanType("FTMS + p ESI Full ms [100.00-1000.00]");
  return scan;
}

TEST(ScanTest, NewScanDefaults) {
  Scan scan;
  EXPECT_EQ(scan.MassResolution(), 0.5);
  EXPECT_TRUE(scan.PreferCentroids());
  EXPECT_EQ(scan.ToleranceUnit(), ToleranceMode::None);
  EXPECT_FALSE(scan.IsUserTolerance());
  EXPECT_FALSE(scan.HasCentroidStream());
  EXPECT_FALSE(scan.HasNoiseTable());
  EXPECT_EQ(scan.ScansCombined(), 0);
  // With neither stream nor segmented data the result is an empty array, not null, so it can be
  // dereferenced even though centroids are preferred by default.
  EXPECT_TRUE(scan.PreferredMasses()->empty());
  EXPECT_EQ(scan.PreferredBasePeakMass(), 0.0);
}

TEST(ScanTest, PreferredDataComeFromTheStreamOnlyWhenPreferredAndPresent) {
  auto scan = ProfileScanWithCentroids();
  EXPECT_EQ(scan->PreferredMasses(), scan->CentroidScan()->Masses());
  EXPECT_EQ(scan->PreferredNoises(), scan->CentroidScan()->Noises());
  EXPECT_EQ(scan->PreferredBaselines(), scan->CentroidScan()->Baselines());
  EXPECT_EQ(scan->PreferredResolutions(), scan->CentroidScan()->Resolutions());
  EXPECT_EQ(scan->PreferredFlags(), scan->CentroidScan()->Flags());
  // The base peak is the stream's single centroid, not the 100.5 stored in the statistics.
  EXPECT_EQ(scan->PreferredBasePeakMass(), 100.49);
  EXPECT_EQ(scan->PreferredBasePeakIntensity(), 9.5);
  EXPECT_EQ(scan->PreferredBasePeakNoise(), 2.0);
  EXPECT_EQ(scan->PreferredBasePeakResolution(), 60000.0);

  scan->SetPreferCentroids(false);
  EXPECT_EQ(scan->PreferredMasses(), scan->SegmentedScan()->Positions());
  EXPECT_EQ(scan->PreferredIntensities(), scan->SegmentedScan()->Intensities());
  // Noise and resolution exist only in the stream, so without it the arrays are empty and the base
  // peak noise reads 0, although the stream is still attached.
  EXPECT_TRUE(scan->PreferredNoises()->empty());
  EXPECT_TRUE(scan->PreferredResolutions()->empty());
  EXPECT_EQ(scan->PreferredBasePeakMass(), 100.5);
  EXPECT_EQ(scan->PreferredBasePeakIntensity(), 8.0);
  EXPECT_EQ(scan->PreferredBasePeakNoise(), 0.0);

  // A stream without masses (as a UV device gives) counts as no stream.
  scan->SetPreferCentroids(true);
  // A new stream has a null mass array, which is what makes it count as absent; Clear below
  // replaces that with an empty array.
  scan->SetCentroidScan(std::make_shared<CentroidStream>());
  EXPECT_FALSE(scan->HasCentroidStream());
  EXPECT_TRUE(scan->PreferredNoises()->empty());
  EXPECT_EQ(scan->PreferredMasses(), scan->SegmentedScan()->Positions());
  // An empty mass array is a stream, with no centroids.
  scan->CentroidScan()->Clear();
  EXPECT_TRUE(scan->HasCentroidStream());
  EXPECT_TRUE(scan->PreferredMasses()->empty());
}

TEST(ScanTest, ShallowCopySharesDeepCloneIsIndependent) {
  auto scan = ProfileScanWithCentroids();
  scan->SetMassResolution(5.0);
  scan->SetToleranceUnit(ToleranceMode::Ppm);
  scan->SetIsUserTolerance(true);
  scan->SetScansCombined(3);
  scan->SetAlwaysMergeSegments(true);
  auto converter = std::make_shared<MassToFrequencyConverter>();
  auto withConverter = std::make_shared<Scan>(converter, MakeSharedArray<NoiseAndBaseline>({{1.0f, 2.0f, 3.0f}}));

  // The copy points to the same nested objects, so a change to them through one scan is visible in
  // the other. Settings such as the mass resolution are copied, but the combined count of 3 and
  // the merge setting return to 0 and false.
  const Scan shallow(*scan);
  EXPECT_EQ(shallow.SegmentedScan(), scan->SegmentedScan());
  EXPECT_EQ(shallow.CentroidScan(), scan->CentroidScan());
  EXPECT_EQ(shallow.ScanStatistics(), scan->ScanStatistics());
  EXPECT_EQ(shallow.MassResolution(), 5.0);
  EXPECT_EQ(shallow.ScansCombined(), 0);
  EXPECT_FALSE(shallow.AlwaysMergeSegments());
  EXPECT_EQ(Scan(*withConverter).MassToFrequencyConverter(), converter);
  EXPECT_TRUE(Scan(*withConverter).HasNoiseTable());

  // The clone is taken before the source is altered; the checks below then show that its arrays
  // and statistics are its own.
  auto deep = scan->DeepClone();
  (*scan->SegmentedScan()->Intensities())[1] = -1.0;
  (*scan->CentroidScan()->Masses())[0] = -1.0;
  scan->ScanStatistics()->SetScanNumber(99);
  EXPECT_EQ((*deep->SegmentedScan()->Intensities())[1], 8.0);
  EXPECT_EQ((*deep->CentroidScan()->Masses())[0], 100.49);
  EXPECT_EQ(deep->ScanStatistics()->ScanNumber(), 4);
  EXPECT_EQ(deep->ScanType(), scan->ScanType());
  EXPECT_EQ(deep->MassResolution(), 5.0);
  EXPECT_EQ(deep->ToleranceUnit(), ToleranceMode::Ppm);
  EXPECT_TRUE(deep->IsUserTolerance());
  EXPECT_EQ(deep->ScansCombined(), 0);
  EXPECT_FALSE(deep->AlwaysMergeSegments());
  // A deep clone drops the converter and the noise table, whereas the shallow copies above kept
  // both.
  EXPECT_FALSE(withConverter->DeepClone()->MassToFrequencyConverter());
  EXPECT_FALSE(withConverter->DeepClone()->HasNoiseTable());

  Scan empty;  // missing parts stay missing instead of failing
  auto emptyClone = empty.DeepClone();
  EXPECT_FALSE(emptyClone->CentroidScan());
  EXPECT_FALSE(emptyClone->SegmentedScan());
}

TEST(ScanTest, EqualityComparesNestedObjectsByIdentityOrDeeply) {
  auto scan = ProfileScanWithCentroids();
  const Scan shallow(*scan);
  EXPECT_TRUE(scan->Equals(&shallow));
  auto deep = scan->DeepClone();
  // Different statistics and stream objects: unequal field by field, and also deeply, because
  // the segmented data (not a data object) are compared by identity.
  EXPECT_FALSE(scan->Equals(deep.get()));
  EXPECT_FALSE(scan->DeepEquals(deep.get()));
  // Sharing the segmented data removes one difference, but Equals still fails because the
  // statistics and stream are separate objects.
  deep->SetSegmentedScan(scan->SegmentedScan());
  EXPECT_FALSE(scan->Equals(deep.get()));
  // Same arrays in different streams are equal deeply.
  deep->SetCentroidScan(std::make_shared<CentroidStream>(static_cast<const Interfaces::ICentroidStreamAccess&>(
      *scan->CentroidScan())));
  // From here on the stream of the clone takes over the very arrays the source's stream holds, so
  // the two streams match in content while remaining different objects.
  deep->CentroidScan()->SetMasses(scan->CentroidScan()->Masses());
  deep->CentroidScan()->SetIntensities(scan->CentroidScan()->Intensities());
  deep->CentroidScan()->SetNoises(scan->CentroidScan()->Noises());
  deep->CentroidScan()->SetBaselines(scan->CentroidScan()->Baselines());
  deep->CentroidScan()->SetResolutions(scan->CentroidScan()->Resolutions());
  deep->CentroidScan()->SetCharges(scan->CentroidScan()->Charges());
  deep->CentroidScan()->SetFlags(scan->CentroidScan()->Flags());
  deep->CentroidScan()->SetCoefficients(scan->CentroidScan()->Coefficients());
  EXPECT_TRUE(scan->DeepEquals(deep.get()));
  EXPECT_FALSE(scan->Equals(deep.get()));
  // A plain setting counts as well: 0.25 against the default 0.5 is enough to make the scans
  // unequal.
  deep->SetMassResolution(0.25);
  EXPECT_FALSE(scan->DeepEquals(deep.get()));
}

// Unit values outside the three known ones, here 3 and -1, give None, but the resolution is still
// taken from the header.
TEST(ScanTest, ToleranceFromRunHeader) {
  struct Case {
    int units;
    ToleranceMode mode;
  } cases[] = {{0, ToleranceMode::Mmu}, {1, ToleranceMode::Ppm}, {2, ToleranceMode::Amu}, {3, ToleranceMode::None},
               {-1, ToleranceMode::None}};
  for (const Case& c : cases) {
    RunHeader header;
    header.SetToleranceUnit(static_cast<ToleranceUnits>(c.units));
    header.SetMassResolution(5.0);
    Scan scan;
    scan.ConvertTolerance(header);
    EXPECT_EQ(scan.ToleranceUnit(), c.mode) << c.units;
    EXPECT_EQ(scan.MassResolution(), 5.0);
  }

  const std::vector<double> positions{100.0, 400.0};
  // The tolerance of 5 is converted at index 1, mass 400: ppm gives 400 * 5 / 1,000,000 = 0.002
  // and mmu gives 5 / 1000 = 0.005. Amu and None pass 5 through unchanged, whatever the mass.
  struct AtPosition {
    ToleranceMode mode;
    double expected;
  } atPosition[] = {{ToleranceMode::Ppm, 0.002}, {ToleranceMode::Mmu, 0.005}, {ToleranceMode::Amu, 5.0},
                    {ToleranceMode::None, 5.0}};
  for (const AtPosition& c : atPosition) {
    Scan scan;
    scan.SetMassResolution(5.0);
    scan.SetToleranceUnit(c.mode);
    EXPECT_DOUBLE_EQ(scan.ConvertTolerance(1, positions), c.expected);
  }
  Scan ppm;
  ppm.SetToleranceUnit(ToleranceMode::Ppm);
  // Two positions make 0 and 1 the valid indexes, so 2 is one past the end.
  EXPECT_THROW(ppm.ConvertTolerance(2, positions), ArgumentOutOfRangeException);
  EXPECT_THROW(ppm.ConvertTolerance(-1, positions), ArgumentOutOfRangeException);
}

TEST(ScanTest, FrequencyAndNoiseTables) {
  Scan plain;
  EXPECT_TRUE(plain.GenerateFrequencyTable()->empty());
  EXPECT_TRUE(plain.GenerateNoiseTable()->empty());

  auto converter = std::make_shared<MassToFrequencyConverter>();
  // With just this coefficient set, the frequency is the coefficient divided by the mass: 4.0e7 /
  // 200 = 200000 and 4.0e7 / 400 = 100000.
  converter->SetCoefficient1(4.0e7);
  auto supplied = MakeSharedArray<NoiseAndBaseline>({{1.0f, 2.0f, 3.0f}});
  Scan scan(converter, supplied);
  scan.SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(MakeSharedArray<double>({200.0, 400.0}),
                                                                MakeSharedArray<double>({1.0, 1.0})));
  EXPECT_EQ(*scan.GenerateFrequencyTable(), (std::vector<double>{200000.0, 100000.0}));
  // A table given at construction is handed back as the same object, not rebuilt or copied.
  EXPECT_EQ(scan.GenerateNoiseTable(), supplied);

  Scan fromStream;
  // Without a supplied table, one entry per centroid is built from the stream. The entries are
  // compared as floats, and both masses are exact in binary, so no rounding disturbs the
  // comparison.
  fromStream.SetCentroidScan(Centroids({150.25, 300.5}, {10.0, 20.0}));
  auto table = fromStream.GenerateNoiseTable();
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ((*table)[1].Mass(), 300.5f);
  EXPECT_EQ((*table)[1].Noise(), 2.0f);
  EXPECT_EQ((*table)[1].Baseline(), 1.0f);
  // One noise value for two masses no longer fits, and the result is an empty table instead of a
  // shortened one.
  fromStream.CentroidScan()->SetNoises(MakeSharedArray<double>({1.0}));
  EXPECT_TRUE(fromStream.GenerateNoiseTable()->empty());
}

TEST(ScanTest, CentroidStreamToScan) {
  auto stream = Centroids({100.0, 200.0}, {5.0, 50.0});
  ScanStatistics original;
  original.SetScanNumber(8);
  original.SetBasePeakMass(1.0);
  original.SetScanType("ITMS + c NSI Full ms [100.00-2000.00]");
  // The statistics are copied from the original, then the base peak is found anew from the stream:
  // 200 with intensity 50 replaces the 1.0. The original keeps its own value. The centroids become
  // the segmented data, and the new scan has no stream of its own.
  auto scan = stream->ToScan(&original);
  EXPECT_EQ(scan->ScanStatistics()->ScanNumber(), 8);
  EXPECT_EQ(scan->ScanStatistics()->BasePeakMass(), 200.0);
  EXPECT_EQ(scan->ScanStatistics()->BasePeakIntensity(), 50.0);
  EXPECT_EQ(original.BasePeakMass(), 1.0);
  EXPECT_EQ(scan->ScanType(), "ITMS + c NSI Full ms [100.00-2000.00]");
  EXPECT_EQ(*scan->SegmentedScan()->Positions(), (std::vector<double>{100.0, 200.0}));
  EXPECT_FALSE(scan->CentroidScan());
  EXPECT_EQ(scan->MassResolution(), 0.5);
  // Without an original the statistics start from zero, but the base peak is still filled in from
  // the stream.
  auto bare = stream->ToScan();
  EXPECT_EQ(bare->ScanStatistics()->ScanNumber(), 0);
  EXPECT_EQ(bare->ScanStatistics()->BasePeakMass(), 200.0);
}

}  // namespace
