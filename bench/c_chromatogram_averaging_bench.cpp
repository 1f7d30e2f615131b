// The C chromatogram and averaging functions, each beside what it cannot beat in the same run:
// - a TIC trace against gathering each scan's time and TIC from the device's scan-index
//   records into the same buffers, on files of 1k, 10k and 100k small scans;
// - a mass-range trace against the same sum by hand (each scan's centroids where it has them,
//   else its spectrum, read through the C functions), with the heap the trace holds at its
//   peak beside the file's size;
// - the average of 10 Fourier-transform profile scans against get_spectrum of the same scans;
// - the average of 10 and of 100 centroid scans (the bound of 100 is ten times 10).
// The files are generated once per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "capi/NativeApi.h"
#include "data/reader/Device.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/FtProfileScansRawFile.h"
#include "tests/support/SmallScansRawFile.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;
namespace DataModel = Corvane::Mirevo::DataModel;
using Corvane::Mirevo::Readers::RawFileAccess;

constexpr int kCapacity = 1 << 18;

enum Kind : std::int64_t { kSmall = 0, kExample = 1, kFtProfile = 2 };

const Testing::TempFile& FileOf(Kind kind, std::int32_t scans) {
  static std::map<std::pair<std::int64_t, std::int32_t>, std::unique_ptr<Testing::TempFile>> files;
  auto& file = files[{kind, scans}];
  if (!file) {
    file = std::make_unique<Testing::TempFile>(kind == kSmall     ? Testing::SmallScansRawFile(scans).Build()
                                               : kind == kExample ? Testing::ExampleRawFile(scans).Build()
                                                                  : Testing::FtProfileScansRawFile(scans).Build());
  }
  return *file;
}

// One handle per file, kept open for the whole run.
int HandleOf(const Testing::TempFile& file) {
  static std::map<std::string, int> handles;
  auto [at, added] = handles.try_emplace(file.Path(), -1);
  if (added) at->second = open_raw_file(file.Path().c_str());
  return at->second;
}

struct Buffers {
  std::vector<double> times = std::vector<double>(kCapacity), values = std::vector<double>(kCapacity);
};

void PerScan(benchmark::State& state, std::int64_t scans) {
  state.counters["scans"] = static_cast<double>(scans);
  state.counters["ns/scan"] = benchmark::Counter(static_cast<double>(state.iterations() * scans) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- TIC ----

void BM_CTicChromatogram(benchmark::State& state) {
  const auto scans = static_cast<std::int32_t>(state.range(0));
  const int handle = HandleOf(FileOf(kSmall, scans));
  Buffers b;
  for (auto _ : state) {
    const int n =
        get_chromatogram(handle, 1, "", nullptr, nullptr, 0, -1, -1, b.times.data(), b.values.data(), kCapacity);
    if (n != scans) state.SkipWithError("the trace has not one point per scan");
    benchmark::ClobberMemory();
  }
  PerScan(state, scans);
}
BENCHMARK(BM_CTicChromatogram)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bound: each scan's time and TIC copied from the device's scan-index records.
void BM_CTicChromatogramBound(benchmark::State& state) {
  const auto scans = static_cast<std::int32_t>(state.range(0));
  const auto reader = RawFileAccess::Create(FileOf(kSmall, scans).Path());
  const auto loader = reader->Loader();
  std::shared_ptr<DataModel::IDevice> device;
  Corvane::Mirevo::Readers::RawFileLoaderHelper::GetVirtualControllerInfo(
      loader.get(), Corvane::Data::Business::Device::MS, 1, loader->RawFileInformation()->VirtualControllers(),
      loader->Devices(), device);
  const auto ms = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(device);
  if (!ms) {
    state.SkipWithError("no mass spectrometer");
    return;
  }
  const auto& records = ms->MsScanList();
  Buffers b;
  for (auto _ : state) {
    std::size_t i = 0;
    for (const auto& record : records) {
      b.times[i] = record.ScanIndexStructInfo().StartTime;
      b.values[i] = record.ScanIndexStructInfo().TIC;
      ++i;
    }
    benchmark::ClobberMemory();
  }
  PerScan(state, scans);
}
BENCHMARK(BM_CTicChromatogramBound)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- mass range ----

constexpr double kLow = 400.0, kHigh = 800.0;

void BM_CMassRangeChromatogram(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto scans = static_cast<std::int32_t>(state.range(1));
  const auto& file = FileOf(kind, scans);
  const int handle = HandleOf(file);
  state.SetLabel(kind == kSmall ? "small-ft" : "large-profile");
  Buffers b;
  const double low = kLow, high = kHigh;
  std::int64_t peak = 0;
  for (auto _ : state) {
    VelmorBench::ResetPeakBytes();
    const auto before = VelmorBench::Allocations().LiveBytes;
    const int n = get_chromatogram(handle, 0, "", &low, &high, 1, -1, -1, b.times.data(), b.values.data(), kCapacity);
    if (n != scans) state.SkipWithError("the trace has not one point per scan");
    peak = std::max(peak, VelmorBench::Allocations().PeakLiveBytes - before);
    benchmark::ClobberMemory();
  }
  const auto fileBytes = static_cast<double>(std::filesystem::file_size(file.Path()));
  state.counters["file MB"] = fileBytes / 1e6;
  state.counters["heap peak MB"] = static_cast<double>(peak) / 1e6;
  // The mapped file is all read once; the heap comes on top of it.
  state.counters["peak/file"] = (fileBytes + static_cast<double>(peak)) / fileBytes;
  PerScan(state, scans);
}

// The bound: the same sum, each scan read through the C functions, its centroids where it has
// any, else its spectrum.
void BM_CMassRangeChromatogramBound(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto scans = static_cast<std::int32_t>(state.range(1));
  const int handle = HandleOf(FileOf(kind, scans));
  state.SetLabel(kind == kSmall ? "small-ft" : "large-profile");
  Buffers b, trace;
  std::vector<double> masses(kCapacity), intensities(kCapacity);
  const double low = kLow, high = kHigh;
  get_chromatogram(handle, 0, "", &low, &high, 1, -1, -1, trace.times.data(), trace.values.data(), kCapacity);
  bool checked = false;
  for (auto _ : state) {
    for (int scan = 1; scan <= scans; ++scan) {
      int n = get_centroid_stream_full(handle, scan, masses.data(), intensities.data(), nullptr, nullptr, nullptr,
                                       nullptr, kCapacity);
      if (n <= 0) n = get_spectrum(handle, scan, masses.data(), intensities.data(), kCapacity);
      const auto end = masses.begin() + std::max(n, 0);
      double sum = 0.0;
      for (auto at = std::lower_bound(masses.begin(), end, low); at != end && *at <= high; ++at) {
        sum += intensities[static_cast<std::size_t>(at - masses.begin())];
      }
      b.values[static_cast<std::size_t>(scan - 1)] = sum;
      b.times[static_cast<std::size_t>(scan - 1)] = get_scan_rt(handle, scan);
    }
    benchmark::ClobberMemory();
    if (!checked) {
      checked = true;
      if (!std::equal(b.values.begin(), b.values.begin() + scans, trace.values.begin())) {
        state.SkipWithError("the sum by hand differs from the trace");
      }
    }
  }
  PerScan(state, scans);
}

void MassRangeArgs(benchmark::internal::Benchmark* b) {
  for (const std::int64_t scans : {1000, 10000, 100000}) b->Args({kSmall, scans});
  for (const std::int64_t scans : {1000, 10000}) b->Args({kExample, scans});
}
BENCHMARK(BM_CMassRangeChromatogram)->Apply(MassRangeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CMassRangeChromatogramBound)->Apply(MassRangeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- averaging ----

void BM_CAveragedFtProfiles(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const int handle = HandleOf(FileOf(kFtProfile, 20));
  std::vector<int> scans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) scans[static_cast<std::size_t>(i)] = i + 1;
  Buffers b;
  for (auto _ : state) {
    const int n = get_averaged_spectrum(handle, scans.data(), count, b.times.data(), b.values.data(), kCapacity);
    if (n <= 0) state.SkipWithError("no average");
    benchmark::ClobberMemory();
  }
  PerScan(state, count);
}
BENCHMARK(BM_CAveragedFtProfiles)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bound: get_spectrum of each of the same scans.
void BM_CAveragedFtProfilesBound(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const int handle = HandleOf(FileOf(kFtProfile, 20));
  Buffers b;
  std::int64_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (int scan = 1; scan <= count; ++scan) {
      const int n = get_spectrum(handle, scan, b.times.data(), b.values.data(), kCapacity);
      if (n <= 0) state.SkipWithError("empty");
      points += n;
    }
    benchmark::ClobberMemory();
  }
  state.counters["points/scan"] = static_cast<double>(points) / count;
  PerScan(state, count);
}
BENCHMARK(BM_CAveragedFtProfilesBound)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Centroid scans: 100 scans should cost about ten times 10. The small scans share their
// masses to within the tolerance; the example file's data-dependent scans each hold peaks of
// their own precursor, so that the average grows with every scan.
void BM_CAveragedCentroids(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto count = static_cast<int>(state.range(1));
  const int handle = HandleOf(FileOf(kind, 1000));
  state.SetLabel(kind == kSmall ? "small-ft" : "example-dependent");
  std::vector<int> scans;
  for (int scan = 1; static_cast<int>(scans.size()) < count; ++scan) {
    // The example file's cycles open with a profile survey scan.
    if (kind == kSmall || scan % Testing::ExampleRawFile::kEventsPerCycle != 1) scans.push_back(scan);
  }
  Buffers b;
  for (auto _ : state) {
    const int n = get_averaged_spectrum(handle, scans.data(), count, b.times.data(), b.values.data(), kCapacity);
    if (n <= 0) state.SkipWithError("no average");
    benchmark::ClobberMemory();
  }
  PerScan(state, count);
}
BENCHMARK(BM_CAveragedCentroids)
    ->Args({kSmall, 10})
    ->Args({kSmall, 100})
    ->Args({kExample, 10})
    ->Args({kExample, 100})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
