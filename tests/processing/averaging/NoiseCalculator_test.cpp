/*
 * Checks how noise and baseline values reach the centroids of an averaged spectrum, either from
 * the scans' own centroid streams or from noise tables. Values are interpolated linearly between
 * neighbouring masses and held flat outside the known range. Sums are divided by the full scan
 * count, so a scan without data pulls the average down. The part of the noise above the baseline
 * is further divided by the square root of that count.
 */
#include "processing/averaging/NoiseCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Exceptions.h"
#include "tests/processing/averaging/FtScans.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

namespace DB = Data::Business;
using Testing::FtCentroids;

// The points differ in position alone, because the expected noise depends on nothing else.
std::vector<CentroidStreamPoint> At(const std::vector<double>& positions) {
  std::vector<CentroidStreamPoint> points;
  for (const double p : positions) points.push_back({p, 1.0, 0.0, 0, 0});
  return points;
}

// At 150 scan 0 gives noise 20 and baseline 2, and scan 1 gives nothing. Dividing by two scans
// leaves 10 and 1; the excess of 9 is then divided by sqrt(2), so the noise is about 7.36.
TEST(NoiseCalculatorTest, InterpolatesEachScansNoiseAndAveragesOverEveryScan) {
  // Scan 0: noise 10 -> 30 and baseline 1 -> 3 between 100 and 200; scan 1 has no centroids.
  const std::vector<std::shared_ptr<DB::CentroidStream>> streams = {
      FtCentroids(1, {100.0, 200.0}, {10.0, 30.0}, {1.0, 3.0}), FtCentroids(2)};
  const FindCentroids source = [&](std::int32_t i) { return streams[static_cast<std::size_t>(i)]; };
  // The scan list {1, 2} reaches the callback as indexes 0 and 1; an index of 2 would run past the
  // end of the streams.
  const auto info = NoiseCalculator::CalculateNoiseInfo(source, At({50.0, 150.0, 250.0}), {1, 2});
  EXPECT_FALSE(info.RawFileNoise);
  const auto& packets = info.ScanAlignedNoise;
  EXPECT_EQ(packets.Mass, (std::vector<double>{50.0, 150.0, 250.0}));
  // Below the first centroid the first value, above the last the last, between the line.
  const double sums[][2] = {{10.0, 1.0}, {20.0, 2.0}, {30.0, 3.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const double baseline = sums[i][1] / 2.0;
    EXPECT_DOUBLE_EQ(packets.BaseLine[i], baseline) << i;
    EXPECT_DOUBLE_EQ(packets.Noise[i], (sums[i][0] / 2.0 - baseline) / std::sqrt(2.0) + baseline) << i;
  }
}

// With equal inputs the mean is the input itself, which leaves the sqrt(n) scaling visible. For n
// = 4 the first entry, noise 8 over baseline 2, becomes 2 + 6 / 2 = 5; for n = 1 it stays 8.
TEST(NoiseCalculatorTest, AveragingEqualTablesGivesTheBaselineAndTheScaledNoise) {
  const auto table = Data::MakeSharedArray<DB::NoiseAndBaseline>({{100.0f, 8.0f, 2.0f}, {200.0f, 12.0f, 4.0f}});
  for (const std::int32_t n : {1, 2, 4, 9}) {
    const auto averaged = NoiseCalculator::CreateNoiseAndBaselines([&](std::int32_t) { return table; }, n);
    ASSERT_EQ(averaged->size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      const float b = (*table)[k].Baseline();
      const float noise = (*table)[k].Noise();
      EXPECT_EQ((*averaged)[k].Mass(), (*table)[k].Mass());
      EXPECT_FLOAT_EQ((*averaged)[k].Baseline(), b) << n;
      EXPECT_FLOAT_EQ((*averaged)[k].Noise(), b + (noise - b) / std::sqrt(static_cast<float>(n))) << n;
    }
  }
  // The source's tables are not changed.
  EXPECT_EQ((*table)[0].Noise(), 8.0f);
}

// The second table supplies the output masses and adds only zeros, so the third table's values
// stand alone. At 150 they are 10 + 0.3 * 10 = 13 and 2 + 0.3 * 2 = 2.6, giving baseline 0.65 and
// noise 0.65 + (3.25 - 0.65) / 2 = 1.95. The empty and the null table still count in N.
TEST(NoiseCalculatorTest, AveragedTableStartsAtTheFirstNonEmptyOneAndInterpolatesTheOthers) {
  const std::vector<Data::SharedArray<DB::NoiseAndBaseline>> tables = {
      Data::MakeSharedArray<DB::NoiseAndBaseline>(),
      Data::MakeSharedArray<DB::NoiseAndBaseline>({{100.0f, 0.0f, 0.0f}, {150.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f}}),
      Data::MakeSharedArray<DB::NoiseAndBaseline>({{120.0f, 10.0f, 2.0f}, {220.0f, 20.0f, 4.0f}}), nullptr};
  const auto averaged =
      NoiseCalculator::CreateNoiseAndBaselines([&](std::int32_t i) { return tables[static_cast<std::size_t>(i)]; }, 4);
  ASSERT_EQ(averaged->size(), 3u);
  // Added values: below the range the first entry, inside the line, above it the last; N = 4.
  const float added[][2] = {{10.0f, 2.0f}, {13.0f, 2.6f}, {20.0f, 4.0f}};
  for (std::size_t k = 0; k < 3; ++k) {
    const float baseline = added[k][1] / 4.0f;
    EXPECT_FLOAT_EQ((*averaged)[k].Baseline(), baseline) << k;
    EXPECT_FLOAT_EQ((*averaged)[k].Noise(), baseline + (added[k][0] / 4.0f - baseline) / 2.0f) << k;
  }
  // When no scan has a table the result is an empty table, not null, so it can be dereferenced.
  EXPECT_TRUE(NoiseCalculator::CreateNoiseAndBaselines([](std::int32_t) { return nullptr; }, 3)->empty());
}

TEST(NoiseCalculatorTest, CentroidNoiseFromATable) {
  const auto table = Data::MakeSharedArray<DB::NoiseAndBaseline>({{100.0f, 10.0f, 1.0f}, {200.0f, 30.0f, 5.0f}});
  // 125 lies a quarter of the way from 100 to 200, giving 10 + 0.25 * 20 = 15 and 1 + 0.25 * 4 =
  // 2. Outside the table the nearest end entry applies, and an empty table gives zeros.
  const auto packets = NoiseCalculator::BuildNoiseDataForScan(At({90.0, 125.0, 200.0, 400.0}), table);
  EXPECT_EQ(packets.Noise, (std::vector<double>{10.0, 15.0, 30.0, 30.0}));
  EXPECT_EQ(packets.BaseLine, (std::vector<double>{1.0, 2.0, 5.0, 5.0}));
  const auto empty = NoiseCalculator::BuildNoiseDataForScan(At({90.0}), Data::MakeSharedArray<DB::NoiseAndBaseline>());
  EXPECT_EQ(empty.Noise, std::vector<double>{0.0});
  EXPECT_EQ(empty.BaseLine, std::vector<double>{0.0});
  // The order is upper value, lower value, upper mass, lower mass: slope (30 - 10) / (200 - 100) =
  // 0.2 and intercept 10 - 0.2 * 100 = -10.
  const auto [slope, intercept] = NoiseCalculator::InterpolateValues(30.0, 10.0, 200.0, 100.0);
  EXPECT_DOUBLE_EQ(slope, 0.2);
  EXPECT_DOUBLE_EQ(intercept, -10.0);
}

TEST(NoiseCalculatorTest, TheFileVariantNeedsTablesAndToleratesScansWithout) {
  // The in-memory reader stores no advanced packets: the averaged table is empty, every
  // centroid's noise 0, and the table is kept as the average's.
  const auto reader = Testing::FtFile({Testing::FtScan(1, 1e4, {0, 1, 0}), Testing::FtScan(2, 1e4, {0, 2, 0})});
  // The flag selects the noise tables, so the null centroid source does no harm here.
  const auto info = NoiseCalculator::CalculateNoiseInfo(reader, nullptr, At({100.0}), {1, 2}, true);
  ASSERT_TRUE(info.RawFileNoise);
  EXPECT_TRUE(info.RawFileNoise->empty());
  EXPECT_EQ(info.ScanAlignedNoise.Noise, std::vector<double>{0.0});
  EXPECT_THROW(NoiseCalculator::CalculateNoiseInfoUsingNoiseTable(nullptr, At({100.0}), {1}),
               Data::ArgumentNullException);
  // Without the flag the centroid streams are interpolated.
  const FindCentroids source = [&](std::int32_t i) { return reader->GetCentroidStream(i + 1, false); };
  EXPECT_FALSE(NoiseCalculator::CalculateNoiseInfo(reader, source, At({100.0}), {1, 2}, false).RawFileNoise);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
