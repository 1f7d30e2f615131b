/*
 * Checks how scans are resampled onto a common mass axis and added up. Resampling turns a scan
 * into chunks of bin indexes and values, and the summation brings several scans together in one
 * profile's intensities. The sums are written into the profile passed in, so the tests copy the
 * axis before the first sum to have a fresh start for the next.
 */
#include "processing/averaging/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/core/SharedArray.h"
#include "data/spectra/SegmentedScan.h"
#include "processing/averaging/ProfileSummation.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

namespace DB = Data::Business;

std::shared_ptr<DB::SegmentedScan> Segments(std::vector<double> positions, std::vector<double> intensities) {
  return DB::SegmentedScan::FromMassesAndIntensities(Data::MakeSharedArray(std::move(positions)),
                                                     Data::MakeSharedArray(std::move(intensities)));
}

// The (bin, value) entries of an action list.
std::vector<std::pair<std::int32_t, double>> Entries(const std::vector<MergeActions>& actions) {
  std::vector<std::pair<std::int32_t, double>> entries;
  for (const auto& action : actions) {
    // Filed is the number of entries in use, so reading up to it keeps any unused tail of the
    // arrays out of the result.
    for (std::int32_t j = 0; j < action.Filed; ++j) {
      entries.emplace_back(action.Indexes[static_cast<std::size_t>(j)], action.Values[static_cast<std::size_t>(j)]);
    }
  }
  return entries;
}

// The bin at 0.5 lies halfway between intensities 0 and 4 and gets 2 / 2 = 1; the one at 1.5 lies
// between 4 and 2 and gets 3 / 2 = 1.5. Bin 0 has an entry even though its value is 0.
TEST(ResamplerTest, BinsGetTheInterpolatedIntensityDividedByTheScanCount) {
  const std::vector<double> bins = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
  Resampler job(std::make_shared<const std::vector<double>>(bins), 2, Segments({0.0, 1.0, 2.0}, {0.0, 4.0, 2.0}));
  job.Execute();
  // A bin on a point takes that point's intensity / 2; bins from the last point on get nothing.
  const std::vector<std::pair<std::int32_t, double>> expected = {{0, 0.0}, {1, 1.0}, {2, 2.0}, {3, 1.5}};
  EXPECT_EQ(Entries(job.Result()), expected);
}

TEST(ResamplerTest, EmptyAndAllZeroScans) {
  const std::vector<double> bins = {1.0, 2.0, 3.0};
  // No points: one action without entries.
  const auto none = Resampler::ResampleScan(bins, *Segments({}, {}), 1);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Filed, 0);
  // Only zeros: no entry at all (the zero stretch is skipped, also its tail of fewer than four).
  for (const std::size_t n : {2u, 5u, 11u}) {
    // The points start at 1.0, so the first bin lies inside the scan for each length and would
    // show up if zeros were not skipped.
    std::vector<double> positions(n), intensities(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) positions[i] = 1.0 + 0.1 * static_cast<double>(i);
    EXPECT_TRUE(Resampler::ResampleScan(bins, *Segments(positions, intensities), 1).empty()) << n;
  }
}

TEST(ResamplerTest, ActionsAreCutIntoChunksOf5000) {
  std::vector<double> bins(6001);
  for (std::size_t i = 0; i < bins.size(); ++i) bins[i] = static_cast<double>(i);
  // Two points are enough to cover the axis. Bins 0 to 5999 each get a value, while bin 6000 sits
  // on the last point and gets none, so the 6000 entries split into 5000 and 1000.
  const auto actions = Resampler::ResampleScan(bins, *Segments({0.0, 6000.0}, {1.0, 1.0}), 1);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Filed, 5000);
  EXPECT_EQ(actions[1].Filed, 1000);
  EXPECT_EQ(actions[1].Indexes[999], 5999);
}

// Scans of different ranges, long and short zero stretches, bins finer and coarser than points.
std::vector<std::shared_ptr<DB::SegmentedScan>> MixedScans() {
  std::vector<std::shared_ptr<DB::SegmentedScan>> scans;
  for (int s = 0; s < 7; ++s) {
    std::vector<double> positions, intensities;
    // Start and step both grow with s: scan 0 covers about 100 to 144 and scan 6 about 102 to 236,
    // so the later scans run past the end of the axis used below.
    const double start = 100.0 + 0.37 * s;
    const double step = 0.011 + 0.002 * s;
    for (int i = 0; i < 4000 + 300 * s; ++i) {
      positions.push_back(start + step * i);
      // A full cycle of 97 points has 40 zeros. The shift by 13 * s varies the opening: scans 0 to
      // 3 begin with 40, 27, 14 and 1 zeros, the later ones inside the signal.
      const int phase = (i + 13 * s) % 97;
      intensities.push_back(phase < 40 ? 0.0 : std::fabs(std::sin(0.3 * i + s)) * (1000.0 + s));
    }
    scans.push_back(Segments(std::move(positions), std::move(intensities)));
  }
  return scans;
}

TEST(ProfileSummationTest, SerialAndParallelSumsAreIdentical) {
  const auto scans = MixedScans();
  const FindSegmentedScan find = [&scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)]; };
  ProfileData serial(30000);
  for (std::size_t i = 0; i < serial.Masses.size(); ++i) serial.Masses[i] = 99.9 + 0.003 * static_cast<double>(i);
  ProfileData parallel = serial;
  const auto count = static_cast<std::int32_t>(scans.size());
  ProfileSummation::SumSerial(find, serial, count);
  for (const std::int32_t batch : {1, 2, 5}) {
    ProfileData p = parallel;
    ProfileSummation::SumParallel(find, p, count, batch);
    // The comparison is exact on purpose. Floating-point sums depend on the order of addition, so
    // a parallel sum that adds scans in another order can differ in the last bits. With seven
    // scans, batches of 2 and 5 also leave an incomplete last batch.
    EXPECT_EQ(p.Intensities, serial.Intensities) << batch;
  }
  double total = 0.0;
  for (const double v : serial.Intensities) total += v;
  // Without this check two all-zero results would pass as identical.
  EXPECT_GT(total, 0.0);
}

TEST(ProfileSummationTest, TwoScanSumAndDifference) {
  const auto a = Segments({1.0, 2.0, 3.0}, {2.0, 6.0, 0.0});
  const auto b = Segments({1.0, 2.0, 3.0}, {1.0, 8.0, 0.0});
  const FindSegmentedScan find = [&](std::int32_t i) { return i == 0 ? a : b; };
  ProfileData sum(5);
  sum.Masses = {1.0, 1.5, 2.0, 2.5, 3.0};
  ProfileData difference = sum;
  // At 1.5 the scans interpolate to 4 and 4.5, giving 8.5 without division by the scan count. The
  // bin at 3 sits on the last point and stays 0.
  ProfileSummation::SumTwo(find, sum, false);
  EXPECT_EQ(sum.Intensities, (std::vector<double>{3.0, 8.5, 14.0, 7.0, 0.0}));
  // 2-1, 4-4.5, 6-8, 3-4: undivided, and below zero becomes zero.
  ProfileSummation::SumTwo(find, difference, true);
  EXPECT_EQ(difference.Intensities, (std::vector<double>{1.0, 0.0, 0.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
