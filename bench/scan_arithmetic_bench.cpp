// Scan arithmetic and centroiding over spectra generated here: summing 1,000 scans of
// 10,000 points (centroid merges under a tolerance and point-wise profile addition) beside a
// plain sum of the same arrays, one pair merge over growing sizes to show the linear cost,
// and centroiding 10,000 profile scans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "data/spectra/Scan.h"

namespace {

using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

constexpr std::size_t kScans = 1000;
constexpr std::size_t kPoints = 10000;
// Distinct generated scans, used in turn: enough to defeat caching of one scan, few enough
// to keep the working set modest on a shared machine.
constexpr std::size_t kDistinct = 50;

std::shared_ptr<Scan> MakeScan(std::vector<double> positions, std::vector<double> intensities,
                               std::int32_t packetType) {
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(MakeSharedArray(std::move(positions)),
                                                                 MakeSharedArray(std::move(intensities))));
  auto stats = std::make_shared<ScanStatistics>();
  stats->SetPacketType(packetType);
  scan->SetScanStatistics(std::move(stats));
  scan->SetMassResolution(1.0);
  scan->SetToleranceUnit(ToleranceMode::Mmu);
  return scan;
}

// Centroid scans (code 1) on one 0.1 grid with jitter inside the 1 mmu tolerance, so that
// every addition folds point for point.
std::vector<std::shared_ptr<Scan>> CentroidScans(std::size_t points) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> jitter(-0.0002, 0.0002);
  std::uniform_real_distribution<double> height(1.0, 1e4);
  std::vector<std::shared_ptr<Scan>> scans;
  for (std::size_t s = 0; s < kDistinct; ++s) {
    std::vector<double> p(points);
    std::vector<double> v(points);
    for (std::size_t i = 0; i < points; ++i) {
      p[i] = 100.0 + 0.1 * static_cast<double>(i) + jitter(rng);
      v[i] = height(rng);
    }
    scans.push_back(MakeScan(std::move(p), std::move(v), 1));
  }
  return scans;
}

// Profile scans (code 0) on one shared grid: identical segment tables.
std::vector<std::shared_ptr<Scan>> ProfileScans() {
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> height(0.0, 1e4);
  std::vector<std::shared_ptr<Scan>> scans;
  for (std::size_t s = 0; s < kDistinct; ++s) {
    std::vector<double> p(kPoints);
    std::vector<double> v(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      p[i] = 100.0 + 0.01 * static_cast<double>(i);
      v[i] = height(rng);
    }
    scans.push_back(MakeScan(std::move(p), std::move(v), 0));
  }
  return scans;
}

void SumScans(benchmark::State& state, const std::vector<std::shared_ptr<Scan>>& scans) {
  for (auto _ : state) {
    auto sum = scans[0]->DeepClone();
    for (std::size_t k = 1; k < kScans; ++k) sum = sum + scans[k % kDistinct];
    benchmark::DoNotOptimize(sum->SegmentedScan()->Intensities()->data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kScans * kPoints));
}

void BM_SumCentroidScans(benchmark::State& state) {
  static const auto scans = CentroidScans(kPoints);
  SumScans(state, scans);
}
BENCHMARK(BM_SumCentroidScans)->Unit(benchmark::kMillisecond);

void BM_SumIdenticalProfileScans(benchmark::State& state) {
  static const auto scans = ProfileScans();
  SumScans(state, scans);
}
BENCHMARK(BM_SumIdenticalProfileScans)->Unit(benchmark::kMillisecond);

// The floor: a plain element-wise sum of the same intensity arrays.
void BM_PlainSumOfTheSameArrays(benchmark::State& state) {
  static const auto scans = CentroidScans(kPoints);
  for (auto _ : state) {
    std::vector<double> sum(*scans[0]->SegmentedScan()->Intensities());
    for (std::size_t k = 1; k < kScans; ++k) {
      const std::vector<double>& v = *scans[k % kDistinct]->SegmentedScan()->Intensities();
      for (std::size_t i = 0; i < kPoints; ++i) sum[i] += v[i];
    }
    benchmark::DoNotOptimize(sum.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kScans * kPoints));
}
BENCHMARK(BM_PlainSumOfTheSameArrays)->Unit(benchmark::kMillisecond);

// One merge of two scans of n points each: the fitted complexity should be O(N).
void BM_MergeTwoScans(benchmark::State& state) {
  const auto scans = CentroidScans(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto sum = scans[0]->DeepClone() + scans[1];
    benchmark::DoNotOptimize(sum->SegmentedScan()->Intensities()->data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_MergeTwoScans)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

// Profile scans of Gaussian peaks (about 19 points per half-height width, one per 1.0) over
// a noise floor below 1.
std::vector<std::shared_ptr<Scan>> GaussianProfiles() {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> height(50.0, 1e5);
  std::uniform_real_distribution<double> noise(0.0, 0.9);
  std::vector<std::shared_ptr<Scan>> scans;
  for (std::size_t s = 0; s < kDistinct; ++s) {
    std::vector<double> p(kPoints);
    std::vector<double> v(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      p[i] = 100.0 + 0.01 * static_cast<double>(i);
      v[i] = noise(rng);
    }
    for (std::size_t centre = 50; centre + 50 < kPoints; centre += 100) {
      const double h = height(rng);
      for (std::size_t i = centre - 45; i < centre + 45; ++i) {
        const double z = (static_cast<double>(i) - static_cast<double>(centre)) / 8.0;
        v[i] += h * std::exp(-0.5 * z * z);
      }
    }
    auto scan = MakeScan(std::move(p), std::move(v), 0);
    scan->SetMassResolution(0.5);
    scan->SetToleranceUnit(ToleranceMode::Amu);
    scans.push_back(std::move(scan));
  }
  return scans;
}

constexpr std::size_t kProfileScans = 10000;

void BM_CentroidProfileScans(benchmark::State& state) {
  static const auto scans = GaussianProfiles();
  std::size_t peaks = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < kProfileScans; ++k) {
      auto centroided = Scan::ToCentroid(scans[k % kDistinct]);
      peaks += static_cast<std::size_t>(centroided->SegmentedScan()->PositionCount());
    }
    benchmark::DoNotOptimize(peaks);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kProfileScans * kPoints));
  state.counters["peaks/scan"] =
      static_cast<double>(peaks) / static_cast<double>(state.iterations() * kProfileScans);
}
BENCHMARK(BM_CentroidProfileScans)->Unit(benchmark::kMillisecond);

// The floor for centroiding: one pass that only sums each profile's intensities.
void BM_PlainPassOverTheProfiles(benchmark::State& state) {
  static const auto scans = GaussianProfiles();
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t k = 0; k < kProfileScans; ++k) {
      for (double v : *scans[k % kDistinct]->SegmentedScan()->Intensities()) total += v;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kProfileScans * kPoints));
}
BENCHMARK(BM_PlainPassOverTheProfiles)->Unit(benchmark::kMillisecond);

}  // namespace
