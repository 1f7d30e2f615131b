// The TIC and 100 mass-range traces of a generated 10,000-scan file in one call, on 1, 2, 4 and
// all cores, beside one plain decode pass over every spectrum of the same file (what one pass
// over the scans costs at least).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>

#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/chromatograms/IChromatogramData.h"
#include "data/reader/Device.h"
#include "data/spectra/Range.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;
namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;
using Corvane::Mirevo::Readers::RawFileAccess;

// One iteration of either benchmark covers this many scans, so both counters below multiply it by
// the iteration count.
constexpr std::int32_t kScans = 10000;
constexpr int kMassRanges = 100;

// The static local builds the file on the first call and hands the same one to every later call,
// so both benchmarks read identical data.
const Testing::TempFile& GeneratedFile() {
  static const Testing::TempFile file(Testing::ExampleRawFile(kScans).Build());
  return file;
}

std::shared_ptr<RawFileAccess> OpenMs() {
  auto reader = RawFileAccess::Create(GeneratedFile().Path());
  reader->SelectInstrument(DB::Device::MS, 1);
  return reader;
}

// Yields 101 settings: a default-constructed one first, then one per mass range.
std::vector<std::shared_ptr<DI::IChromatogramSettings>> TicAndMassRanges() {
  std::vector<std::shared_ptr<DI::IChromatogramSettings>> settings{std::make_shared<DB::ChromatogramTraceSettings>()};
  for (int i = 0; i < kMassRanges; ++i) {
    auto s = std::make_shared<DB::ChromatogramTraceSettings>(DB::TraceType::MassRange);
    s->SetMassRangeCount(1);
    // Windows are 5 wide and start 10 apart, so they never overlap: i = 0 gives 150 to 155, i = 99
    // gives 1140 to 1145.
    const DB::Range range(150.0 + 10.0 * i, 155.0 + 10.0 * i);
    s->SetMassRange(0, &range);
    settings.push_back(std::move(s));
  }
  return settings;
}

void BM_DecodePass(benchmark::State& state) {
  auto reader = OpenMs();
  for (auto _ : state) {
    double sum = 0.0;
    for (std::int32_t scan = 1; scan <= kScans; ++scan) {
      const auto spectrum = reader->GetSimplifiedScan(scan);
      // A scan without a spectrum or without intensities adds nothing to the sum.
      const auto intensities = spectrum ? spectrum->Intensities() : nullptr;
      if (intensities) sum += std::accumulate(intensities->begin(), intensities->end(), 0.0);
    }
    // Without a use of the sum the compiler could drop the additions.
    benchmark::DoNotOptimize(sum);
  }
  // The library divides by elapsed time, wall time here: 5 iterations in 2 s give 10000 * 5 / 2 =
  // 25000 scans/s.
  state.counters["scans/s"] = benchmark::Counter(static_cast<double>(kScans) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TicAnd100MassRanges(benchmark::State& state) {
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  auto reader = OpenMs();
  const auto settings = TicAndMassRanges();
  // Caps the threads that may work on the parallel tasks started inside execute(), the calling
  // thread included; it is built outside the timed loop.
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    arena.execute([&] {
      const auto data = reader->GetChromatogramData(settings, -1, -1);
      benchmark::DoNotOptimize(data->Length());
    });
  }
  state.counters["scans/s"] = benchmark::Counter(static_cast<double>(kScans) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
// hardware_concurrency() may return 0, which max turns into 1. Wall time is used because the main
// thread's CPU time would miss work done on other threads.
BENCHMARK(BM_TicAnd100MassRanges)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
