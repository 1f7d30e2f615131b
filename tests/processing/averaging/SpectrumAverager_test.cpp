#include "processing/averaging/SpectrumAverager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderBase.h"
#include "processing/averaging/CentroidDetection.h"
#include "tests/processing/averaging/FtScans.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;
using Testing::FtMass;
using Testing::FtScan;
using Testing::PeakAt;

std::vector<double> Values(const Data::SharedArray<double>& array) { return array ? *array : std::vector<double>(); }

// The intensity of the result at the sample mass of frequency f (which the axis holds).
double At(const DB::Scan& result, double frequency) {
  const auto positions = Values(result.SegmentedScan()->Positions());
  const auto it = std::find(positions.begin(), positions.end(), FtMass(frequency));
  if (it == positions.end()) {
    ADD_FAILURE() << "no sample at frequency " << frequency;
    return -1.0;
  }
  return (*result.SegmentedScan()->Intensities())[static_cast<std::size_t>(it - positions.begin())];
}

// Three scans of 40 points: scan 2 starts two samples later, so its point k lies on sample
// k + 2 of the others; all peak at sample 20, scan 3 also at sample 8.
struct ThreeScans {
  std::shared_ptr<DB::Scan> first = FtScan(
      1, 1e4, PeakAt(40, 20, 100.0), Testing::FtCentroids(1, {FtMass(9990.0), FtMass(9970.0)}, {4.0, 8.0}, {1.0, 2.0}));
  std::shared_ptr<DB::Scan> second = FtScan(2, 9998.0, PeakAt(40, 18, 60.0));
  std::shared_ptr<DB::Scan> third = [] {
    auto intensities = PeakAt(40, 20, 30.0);
    const auto other = PeakAt(40, 8, 50.0);
    for (std::size_t i = 0; i < 40; ++i) intensities[i] += other[i];
    return FtScan(3, 1e4, intensities);
  }();
  std::shared_ptr<Testing::InMemoryRawData> reader = Testing::FtFile({first, second, third});

  std::vector<std::shared_ptr<DB::ScanStatistics>> Statistics() const {
    return {reader->GetScanStatsForScanNumber(1), reader->GetScanStatsForScanNumber(2),
            reader->GetScanStatsForScanNumber(3)};
  }
};

TEST(SpectrumAveragerTest, ArgumentErrorsNameTheirParameter) {
  const ThreeScans scans;
  const SpectrumAverager averager;
  const std::shared_ptr<DI::IDetectorReaderBase> reader = scans.reader;
  const auto statistics = scans.Statistics();
  const std::vector<std::int32_t> numbers = {1, 2};
  const std::vector<std::int32_t> none;
  const std::vector<std::shared_ptr<DB::ScanStatistics>> noStatistics;
  auto paramOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const Data::ArgumentNullException& e) {
      return e.ParamName();
    }
    return "no failure";
  };
  EXPECT_EQ(paramOf([&] { averager.GetAverage(nullptr, &statistics, scans.first, 20, nullptr); }), "rawFile");
  EXPECT_EQ(paramOf([&] { averager.GetAverage(reader, nullptr, scans.first, 20, nullptr); }), "scanStatistics");
  EXPECT_EQ(paramOf([&] { averager.GetAverage(nullptr, &numbers, scans.first, 20); }), "rawFile");
  EXPECT_EQ(paramOf([&] { averager.GetAverage(reader, nullptr, scans.first, 20); }), "scanNumbers");
  EXPECT_EQ(paramOf([&] { averager.GetAverage(reader, &numbers, nullptr, 20); }), "firstScan");
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { averager.GetAverage(reader, &none, scans.first, 20); },
           [&] { averager.GetAverage(reader, &noStatistics, scans.first, 20, nullptr); }}) {
    try {
      call();
      ADD_FAILURE() << "an empty list was averaged";
    } catch (const Data::ArgumentNullException& e) {
      EXPECT_EQ(std::string(e.what()).rfind("The scan number list must not be null or empty.", 0), 0u) << e.what();
    }
  }
}

TEST(SpectrumAveragerTest, OneScanIsReturnedAsANewScanSharingItsData) {
  const ThreeScans scans;
  const std::vector<std::int32_t> one = {1};
  scans.first->SetMassResolution(0.02);
  const auto result = SpectrumAverager().GetAverage(scans.reader, &one, scans.first, 20);
  ASSERT_TRUE(result);
  EXPECT_NE(result, scans.first);
  EXPECT_EQ(result->SegmentedScan(), scans.first->SegmentedScan());
  EXPECT_EQ(result->CentroidScan(), scans.first->CentroidScan());
  EXPECT_EQ(result->ScanStatistics(), scans.first->ScanStatistics());
  EXPECT_EQ(result->ScanType(), scans.first->ScanType());
  EXPECT_EQ(result->MassResolution(), 0.02);
  EXPECT_EQ(result->ScansCombined(), 1);
  EXPECT_TRUE(result->PreferCentroids());
  ASSERT_TRUE(result->MassToFrequencyConverter());
  EXPECT_DOUBLE_EQ(result->MassToFrequencyConverter()->BaseFrequency(), 1e4);
  // The reader offers noise tables (none stored here): the scan holds the empty average.
  EXPECT_TRUE(result->HasNoiseTable());
  Data::Interfaces::FtAverageOptions noTables;
  noTables.SetUseNoiseTableWhenAvailable(false);
  EXPECT_FALSE(SpectrumAverager(noTables).GetAverage(scans.reader, &one, scans.first, 20)->HasNoiseTable());
}

TEST(SpectrumAveragerTest, AveragesFtProfileScansOfAFile) {
  const ThreeScans scans;
  const auto firstScan = DB::Scan::FromFile(scans.reader, 1);
  ASSERT_TRUE(firstScan);
  const auto statistics = scans.Statistics();
  Data::Interfaces::FtAverageOptions options;
  options.SetUseNoiseTableWhenAvailable(false);
  SpectrumAverager averager(options);
  const auto result = averager.GetAverage(scans.reader, &statistics, firstScan, 500, nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ScansCombined(), 3);
  // Sample 20 holds every scan's top, each divided by 3 and added in list order; sample 19 the
  // shoulders; sample 8 scan 3's other peak alone.
  EXPECT_DOUBLE_EQ(At(*result, 9980.0), 100.0 / 3 + 60.0 / 3 + 30.0 / 3);
  EXPECT_DOUBLE_EQ(At(*result, 9981.0), 40.0 / 3 + 24.0 / 3 + 12.0 / 3);
  EXPECT_DOUBLE_EQ(At(*result, 9992.0), 50.0 / 3);
  const auto positions = Values(result->SegmentedScan()->Positions());
  EXPECT_EQ(positions.front(), FtMass(1e4));
  EXPECT_EQ(positions.back(), FtMass(9998.0 - 39.0));
  // The long zero stretches lost their inner points.
  EXPECT_LT(positions.size(), 42u);

  // Centroids: the shared peak at sample 20 and scan 3's at sample 8, in mass order, with the
  // calibration of the first scan and the noise interpolated from the scans' centroids.
  const auto& stream = *result->CentroidScan();
  ASSERT_EQ(stream.Length(), 2);
  EXPECT_DOUBLE_EQ((*stream.Masses())[0], FtMass(9992.0));
  EXPECT_DOUBLE_EQ((*stream.Masses())[1], FtMass(9980.0));
  EXPECT_EQ(Values(stream.Charges()), (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(stream.CoefficientsCount(), 4);
  const double baseline = 1.0 / 3;  // scan 1 gives 1 below its first centroid; 2 and 3 none
  EXPECT_DOUBLE_EQ((*stream.Baselines())[0], baseline);
  EXPECT_DOUBLE_EQ((*stream.Noises())[0], (4.0 / 3 - baseline) / std::sqrt(3.0) + baseline);
  EXPECT_FALSE(result->HasNoiseTable());

  const auto& stats = *result->ScanStatistics();
  double tic = 0.0;
  for (const double v : Values(result->SegmentedScan()->Intensities())) tic += v;
  EXPECT_EQ(stats.TIC(), tic);
  EXPECT_EQ(stats.BasePeakMass(), (*stream.Masses())[1]);
  EXPECT_EQ(stats.BasePeakIntensity(), (*stream.Intensities())[1]);
  EXPECT_EQ(stats.PacketCount(), static_cast<std::int32_t>(positions.size()));
  EXPECT_EQ(stats.LowMass(), positions.front());
  EXPECT_EQ(stats.HighMass(), positions.back());
  EXPECT_EQ(stats.ScanNumber(), 1);
  EXPECT_EQ(result->ScanType(), scans.first->ScanType());
  EXPECT_TRUE(result->PreferCentroids());
  EXPECT_EQ(result->SegmentedScan()->SegmentCount(), 1);
  EXPECT_EQ((*result->SegmentedScan()->Ranges())[0].Low(), positions.front());

  // Serially, and with centroids found after compression when no charge is sought: the same.
  options.SetMergeInParallel(false);
  options.SetMaxChargeDeterminations(0);
  averager.SetFtOptions(options);
  const auto serial = averager.GetAverage(scans.reader, &statistics, firstScan, 500, nullptr);
  EXPECT_EQ(Values(serial->SegmentedScan()->Intensities()), Values(result->SegmentedScan()->Intensities()));
  EXPECT_EQ(Values(serial->CentroidScan()->Masses()), Values(stream.Masses()));
  EXPECT_EQ(Values(serial->CentroidScan()->Resolutions()), Values(stream.Resolutions()));
}

TEST(SpectrumAveragerTest, AllZeroAverageHasNoCentroidAndZeroStatistics) {
  const auto reader = Testing::FtFile({FtScan(1, 1e4, std::vector<double>(30, 0.0)),
                                       FtScan(2, 1e4, std::vector<double>(30, 0.0))});
  const std::vector<std::int32_t> numbers = {1, 2};
  const auto result = SpectrumAverager().GetAverage(reader, &numbers, DB::Scan::FromFile(reader, 1), 20);
  EXPECT_EQ(result->CentroidScan()->Length(), 0);
  EXPECT_EQ(result->ScanStatistics()->TIC(), 0.0);
  EXPECT_EQ(result->ScanStatistics()->BasePeakMass(), 0.0);
  EXPECT_EQ(result->ScanStatistics()->BasePeakIntensity(), 0.0);
}

TEST(SpectrumAveragerTest, ACrowdOfEquallyStrongPeaksOnTheSampleGridIsAveraged) {
  // Points that lie on the result's samples, alternating 1 and 2: 600 equally strong peaks
  // within a tenth of a mass unit, more than the charge estimate pairs, as a damaged file can
  // hold them. Every one is kept, and the charge estimate lets the crowd cast no vote instead of
  // pairing all of them for each peak it is asked about.
  std::vector<double> intensities(1203, 0.0);
  for (std::size_t i = 0; i < 1201; ++i) intensities[i] = i % 2 == 0 ? 1.0 : 2.0;
  const auto reader = Testing::FtFile({FtScan(1, 1e5, intensities), FtScan(2, 1e5, intensities),
                                       FtScan(3, 1e5, intensities)});
  const std::vector<std::int32_t> numbers = {1, 2, 3};
  const auto result = SpectrumAverager().GetAverage(reader, &numbers, DB::Scan::FromFile(reader, 1), 20);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ScansCombined(), 3);
  const auto& centroids = *result->CentroidScan();
  ASSERT_EQ(centroids.Length(), 600);
  const auto& masses = *centroids.Masses();
  for (std::size_t i = 0; i < 600; ++i) {
    EXPECT_DOUBLE_EQ((*centroids.Intensities())[i], 2.0) << i;
    EXPECT_GT(masses[i], i == 0 ? FtMass(1e5) : masses[i - 1]) << i;
  }
  EXPECT_LT(masses.back(), FtMass(1e5 - 1200.0));
}

TEST(SpectrumAveragerTest, AddAndSubtractTwoScans) {
  const ThreeScans scans;
  auto averager = std::make_shared<SpectrumAverager>();
  // Subtracting a scan from itself leaves nothing.
  const auto nothing = averager->Subtract(*scans.first, *scans.first);
  for (const double v : Values(nothing->SegmentedScan()->Intensities())) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(nothing->CentroidScan()->Length(), 0);
  EXPECT_EQ(nothing->ScanStatistics()->TIC(), 0.0);
  EXPECT_EQ(nothing->ScansCombined(), 2);

  // A sum is not divided; ScansCombined adds the operands' counts. The scan arithmetic of the
  // data layer reaches it through the first scan's adder.
  scans.first->SetScansCombined(3);
  scans.first->SetScanAdder(averager);
  const auto sum = DB::Scan::op_Addition(scans.first, scans.second);
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->ScansCombined(), 4);
  EXPECT_DOUBLE_EQ(At(*sum, 9980.0), 160.0);
  EXPECT_DOUBLE_EQ(At(*sum, 9979.0), 40.0 + 24.0);
  EXPECT_EQ(sum->ScanAdder(), averager);
  // Negative differences are clipped: scan 2 minus scan 1 keeps only what scan 1 lacks.
  const auto difference = averager->Subtract(*scans.second, *scans.first);
  EXPECT_EQ(At(*difference, 9980.0), 0.0);
  EXPECT_DOUBLE_EQ(At(*difference, 9959.0), 0.0);
}

TEST(SpectrumAveragerTest, TheResultKeepsTheFirstScansSettingsAndTheFirstOfEqualPeaks) {
  // Two equal peaks, at samples 10 and 30; the second operand adds nothing.
  auto intensities = PeakAt(40, 10, 50.0);
  const auto other = PeakAt(40, 30, 50.0);
  for (std::size_t i = 0; i < 40; ++i) intensities[i] += other[i];
  const auto first = FtScan(1, 1e4, intensities);
  const auto empty = FtScan(2, 1e4, std::vector<double>(40, 0.0));
  const auto averager = std::make_shared<SpectrumAverager>();
  first->SetMassResolution(7.0);
  first->SetToleranceUnit(Data::ToleranceMode::Ppm);
  first->SetIsUserTolerance(true);
  first->SetSubtractionPointer(averager);
  first->SetScanAdder(averager);
  const auto sum = averager->Add(*first, *empty);
  EXPECT_EQ(sum->MassResolution(), 7.0);
  EXPECT_EQ(sum->ToleranceUnit(), Data::ToleranceMode::Ppm);
  EXPECT_TRUE(sum->IsUserTolerance());
  EXPECT_EQ(sum->SubtractionPointer(), averager);
  EXPECT_EQ(sum->ScanAdder(), averager);
  ASSERT_EQ(sum->CentroidScan()->Length(), 2);
  EXPECT_EQ((*sum->CentroidScan()->Intensities())[0], (*sum->CentroidScan()->Intensities())[1]);
  // Centroids run up in mass, so the peak of the higher frequency is the first.
  EXPECT_EQ(sum->ScanStatistics()->BasePeakMass(), FtMass(9990.0));
  EXPECT_EQ(sum->ScanStatistics()->BasePeakIntensity(), 50.0);
}

// The scan with a stored noise table: noise 10 and baseline 2 from mass 90 to 110.
std::shared_ptr<DB::Scan> WithNoiseTable(const DB::Scan& scan) {
  auto copy = std::make_shared<DB::Scan>(
      nullptr, Data::MakeSharedArray<DB::NoiseAndBaseline>({{90.0f, 10.0f, 2.0f}, {110.0f, 10.0f, 2.0f}}));
  copy->SetSegmentedScan(scan.SegmentedScan());
  copy->SetCentroidScan(scan.CentroidScan());
  copy->SetScanStatistics(scan.ScanStatistics());
  return copy;
}

TEST(SpectrumAveragerTest, ASumTakesItsNoiseFromTablesOnlyWhenBothOperandsHoldOne) {
  const ThreeScans scans;
  const auto first = WithNoiseTable(*scans.first);
  const auto second = WithNoiseTable(*scans.second);
  // From the centroid streams: scan 1 gives the line between its two centroids at the shared
  // top, scan 2 has none; both count.
  const double t = (FtMass(9980.0) - FtMass(9990.0)) / (FtMass(9970.0) - FtMass(9990.0));
  const double interpolatedBaseline = (1.0 + t) / 2;
  const double interpolatedNoise =
      ((4.0 + 4.0 * t) / 2 - interpolatedBaseline) / std::sqrt(2.0) + interpolatedBaseline;
  const double tableNoise = static_cast<double>(2.0f + (20.0f / 2.0f - 2.0f) / std::sqrt(2.0f));
  const struct {
    const char* name;
    std::shared_ptr<DB::Scan> a, b;
    bool useTables;
    bool fromTables;
  } cases[] = {
      {"both hold tables", first, second, true, true},
      {"only the first holds one", first, scans.second, true, false},
      {"only the second holds one", scans.first, second, true, false},
      {"tables not wanted", first, second, false, false},
  };
  for (const auto& c : cases) {
    Data::Interfaces::FtAverageOptions options;
    options.SetUseNoiseTableWhenAvailable(c.useTables);
    SpectrumAverager averager(options);
    const auto sum = averager.Add(*c.a, *c.b);
    EXPECT_EQ(sum->HasNoiseTable(), c.fromTables) << c.name;
    const auto& stream = *sum->CentroidScan();
    ASSERT_EQ(stream.Length(), 1) << c.name;
    EXPECT_NEAR((*stream.Masses())[0], FtMass(9980.0), 1e-9) << c.name;
    if (c.fromTables) {
      ASSERT_EQ(sum->RawFileNoise()->size(), 2u) << c.name;
      EXPECT_FLOAT_EQ((*sum->RawFileNoise())[0].Noise(), static_cast<float>(tableNoise)) << c.name;
      EXPECT_DOUBLE_EQ((*stream.Baselines())[0], 2.0) << c.name;
      EXPECT_NEAR((*stream.Noises())[0], tableNoise, 1e-5) << c.name;
    } else {
      EXPECT_NEAR((*stream.Baselines())[0], interpolatedBaseline, 1e-6) << c.name;
      EXPECT_NEAR((*stream.Noises())[0], interpolatedNoise, 1e-6) << c.name;
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
