// Averaging FT profile scans generated here: 50 scans of 40,000 samples each (peaks every 40
// samples with zero stretches between, each scan shifted by a few samples on one frequency
// grid), summed serially and as parallel resampling jobs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/core/CommonData.h"
#include "data/spectra/IScanCreator.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/SpectrumAverager.h"
#include "tests/support/InMemoryRawData.h"

namespace {

using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Corvane::BackgroundSubtraction::SpectrumAverager;

// Times SpectrumAverager over generated profile scans, once with the parallel merge off and once
// with it on. FtScan makes each scan with its profile, a small centroid stream and its statistics.
// GeneratedScans hands the first two to the averager by index, while the reader passed beside it
// wraps an in-memory file that holds none of them. All of this is built before the timed loop, so
// only GetAverage is measured.
constexpr std::int32_t kScans = 50;
constexpr std::size_t kPoints = 40000;
constexpr double kC1 = 1e7;  // mass = C1 / f

std::shared_ptr<Scan> FtScan(std::int32_t number) {
  // Whole-number starts and steps of 1 keep every scan on the same frequency grid. The lowest
  // frequency reached is 99,850 - 39,999 = 59,851 in scan 50, so the division below never meets
  // zero and masses rise with i.
  const double f0 = 1e5 - 3.0 * number;
  std::vector<double> masses(kPoints), intensities(kPoints, 0.0);
  for (std::size_t i = 0; i < kPoints; ++i) {
    masses[i] = kC1 / (f0 - static_cast<double>(i));
    // Samples 0 to 6 of each 40 form a peak of height 1000 at phase 3, falling to about 11 at
    // phases 0 and 6. Adding the scan number moves peaks one sample earlier per scan, which with
    // the start 3 lower puts them 2 grid steps lower in frequency.
    const std::size_t phase = (i + static_cast<std::size_t>(number)) % 40;
    if (phase < 7)
      intensities[i] =
          1000.0 * std::exp(-0.5 * (static_cast<double>(phase) - 3.0) * (static_cast<double>(phase) - 3.0));
  }
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(SegmentedScan::FromMassesAndIntensities(MakeSharedArray(std::move(masses)),
                                                                 MakeSharedArray(std::move(intensities))));
  auto stream = std::make_shared<CentroidStream>();
  // Two points, at the first sample and halfway through the scan: about 100.003 and 125.005 for
  // scan 1. The noise and baseline arrays and the length of 2 must keep to the same count.
  stream->SetMasses(MakeSharedArray<double>({kC1 / f0, kC1 / (f0 - 20000.0)}));
  stream->SetIntensities(MakeSharedArray<double>({1.0, 1.0}));
  stream->SetNoises(MakeSharedArray<double>({5.0, 9.0}));
  stream->SetBaselines(MakeSharedArray<double>({1.0, 2.0}));
  stream->SetLength(2);
  // Carries the same kC1 that the sample masses were computed with.
  stream->SetCoefficients(MakeSharedArray<double>({0.0, 0.0, kC1, 0.0}));
  scan->SetCentroidScan(std::move(stream));
  auto stats = std::make_shared<ScanStatistics>();
  stats->SetScanNumber(number);
  stats->SetPacketType(CommonData::FTProfileType);
  scan->SetScanStatistics(std::move(stats));
  return scan;
}

// Serves the generated scans, so that the figure is the averaging and not the reading.
class GeneratedScans : public Interfaces::IScanCreator {
 public:
  explicit GeneratedScans(std::vector<std::shared_ptr<Scan>> scans) : scans_(std::move(scans)) {}
  // The index is a position in the vector, counted from 0, and not a scan number: index 0 gives
  // scan 1.
  std::shared_ptr<SegmentedScan> CreateSegmentedScan(std::int32_t index) override {
    return scans_[static_cast<std::size_t>(index)]->SegmentedScan();
  }
  std::shared_ptr<CentroidStream> CreateCentroidStream(std::int32_t index) override {
    return scans_[static_cast<std::size_t>(index)]->CentroidScan();
  }
  void Initialize(const std::vector<std::int32_t>&, std::int32_t) override {}

 private:
  std::vector<std::shared_ptr<Scan>> scans_;
};

void BM_AverageFtProfiles(benchmark::State& state) {
  std::vector<std::shared_ptr<Scan>> scans;
  std::vector<std::shared_ptr<ScanStatistics>> statistics;
  // Both vectors grow in step, so an index means the same scan in the statistics as in the
  // creator.
  for (std::int32_t n = 1; n <= kScans; ++n) {
    scans.push_back(FtScan(n));
    statistics.push_back(scans.back()->ScanStatistics());
  }
  const auto creator = std::make_shared<GeneratedScans>(scans);
  auto file = std::make_shared<VelmorPexton::Testing::InMemoryFile>();
  file->Devices.emplace_back();
  const auto reader = VelmorPexton::Testing::InMemoryRawData::Open(file);
  Interfaces::FtAverageOptions options;
  options.SetMergeInParallel(state.range(0) != 0);
  options.SetUseNoiseTableWhenAvailable(false);
  const SpectrumAverager averager(options);
  for (auto _ : state) {
    auto result = averager.GetAverage(reader, &statistics, scans.front(), 500, creator);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kScans);
}
// Wall-clock time is used because the CPU time of the calling thread would leave out work done on
// other threads.
BENCHMARK(BM_AverageFtProfiles)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
