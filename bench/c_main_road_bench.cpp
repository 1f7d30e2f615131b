// The C functions a caller runs scan after scan, each beside what it cannot beat in the same
// run: spectra and centroid streams against writing the same outputs into reused buffers,
// the time lookup against std::lower_bound over the scan times behind one call, filter texts
// against formatting the same pieces with std::to_chars and memcpy, twelve threads on one
// handle against one thread doing the same work, and opening against the checksum it
// computes, and the anonymous memory a closed handle leaves behind against none. The files are
// written once per run: the example file (large linear-trap profile
// grids between small centroid scans) and files of many small Fourier-transform scans.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "capi/NativeApi.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/SmallScansRawFile.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;

constexpr std::int32_t kLargeScans = 10000;
constexpr std::int32_t kSmallScans = 10000;
constexpr int kCapacity = 1 << 16;

const Testing::TempFile& LargeProfileFile() {
  static const Testing::TempFile file(Testing::ExampleRawFile(kLargeScans).Build());
  return file;
}

const Testing::TempFile& SmallScansFile(std::int32_t scans) {
  static std::map<std::int32_t, std::unique_ptr<Testing::TempFile>> files;
  auto& file = files[scans];
  if (!file) file = std::make_unique<Testing::TempFile>(Testing::SmallScansRawFile(scans).Build());
  return *file;
}

const Testing::TempFile& FileOf(std::int64_t kind) {
  return kind == 0 ? LargeProfileFile() : SmallScansFile(kSmallScans);
}
const char* NameOf(std::int64_t kind) { return kind == 0 ? "large-profile" : "small-ft"; }

// One handle per file, kept open for the whole run.
int HandleOf(const Testing::TempFile& file) {
  static std::map<std::string, int> handles;
  auto [at, added] = handles.try_emplace(file.Path(), -1);
  if (added) at->second = open_raw_file(file.Path().c_str());
  return at->second;
}

struct Buffers {
  std::vector<double> masses = std::vector<double>(kCapacity), intensities = std::vector<double>(kCapacity);
  std::vector<double> baselines = std::vector<double>(kCapacity), noises = std::vector<double>(kCapacity);
  std::vector<int> charges = std::vector<int>(kCapacity);
  double basePeak[2] = {0.0, 0.0};
};

// Points of each scan's spectrum and peaks of its centroid stream, read once.
struct Sizes {
  std::vector<int> spectrum, centroids;
};
const Sizes& SizesOf(std::int64_t kind) {
  static std::map<std::int64_t, Sizes> sizes;
  auto [at, added] = sizes.try_emplace(kind);
  if (added) {
    const int handle = HandleOf(FileOf(kind));
    Buffers b;
    for (int scan = 1; scan <= get_num_scans(handle); ++scan) {
      at->second.spectrum.push_back(get_spectrum(handle, scan, b.masses.data(), b.intensities.data(), kCapacity));
      at->second.centroids.push_back(get_centroid_stream_full(handle, scan, b.masses.data(), b.intensities.data(),
                                                              b.baselines.data(), b.noises.data(), b.charges.data(),
                                                              b.basePeak, kCapacity));
    }
  }
  return at->second;
}

void PerScan(benchmark::State& state, std::int64_t scans, std::int64_t points) {
  state.counters["scans"] = static_cast<double>(scans);

  state.counters["points/scan"] = static_cast<double>(points) / static_cast<double>(std::max<std::int64_t>(scans, 1));
  state.counters["us/scan"] = benchmark::Counter(static_cast<double>(state.iterations() * scans) * 1e-6,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Heap allocations per scan call over the timed loop.
class AllocationsPerScan {
 public:
  AllocationsPerScan() : before_(VelmorBench::Allocations().Allocations) {}
  void Report(benchmark::State& state, std::int64_t scans) const {
    const double made = static_cast<double>(VelmorBench::Allocations().Allocations - before_);
    state.counters["allocs/scan"] = made / static_cast<double>(std::max<std::int64_t>(state.iterations() * scans, 1));
  }

 private:
  std::uint64_t before_;
};

// ---- get_spectrum ----

// Reads every scan of the file of the benchmark's argument with `read`, which returns the
// points it wrote.
template <class Read>
void EveryScan(benchmark::State& state, Read read) {
  const int handle = HandleOf(FileOf(state.range(0)));
  state.SetLabel(NameOf(state.range(0)));
  const int scans = get_num_scans(handle);
  Buffers b;
  std::int64_t points = 0;
  const AllocationsPerScan allocations;
  for (auto _ : state) {
    points = 0;
    for (int scan = 1; scan <= scans; ++scan) points += read(handle, scan, b);
    benchmark::ClobberMemory();
  }
  allocations.Report(state, scans);
  PerScan(state, scans, points);
}

void BM_GetSpectrum(benchmark::State& state) {
  EveryScan(state, [](int handle, int scan, Buffers& b) {
    return get_spectrum(handle, scan, b.masses.data(), b.intensities.data(), kCapacity);
  });
}
BENCHMARK(BM_GetSpectrum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A bound: `write` puts each scan's point count of outputs into the same reused buffers.
template <class Write>
void EveryBound(benchmark::State& state, const std::vector<int>& sizes, Write write) {
  state.SetLabel(NameOf(state.range(0)));
  Buffers b;
  std::int64_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const int n : sizes) {
      write(static_cast<std::size_t>(std::max(n, 0)), b);
      benchmark::ClobberMemory();
      points += n;
    }
  }
  PerScan(state, static_cast<std::int64_t>(sizes.size()), points);
}

// The bound: the same number of doubles written into the same reused buffers.
void BM_GetSpectrumBound(benchmark::State& state) {
  EveryBound(state, SizesOf(state.range(0)).spectrum, [](std::size_t n, Buffers& b) {
    std::memset(b.masses.data(), 0, n * sizeof(double));
    std::memset(b.intensities.data(), 0, n * sizeof(double));
  });
}
BENCHMARK(BM_GetSpectrumBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- get_centroid_stream_full ----

void BM_GetCentroidStreamFull(benchmark::State& state) {
  EveryScan(state, [](int handle, int scan, Buffers& b) {
    return get_centroid_stream_full(handle, scan, b.masses.data(), b.intensities.data(), b.baselines.data(),
                                    b.noises.data(), b.charges.data(), b.basePeak, kCapacity);
  });
}
BENCHMARK(BM_GetCentroidStreamFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetCentroidStreamFullBound(benchmark::State& state) {
  EveryBound(state, SizesOf(state.range(0)).centroids, [](std::size_t n, Buffers& b) {
    for (double* out : {b.masses.data(), b.intensities.data(), b.baselines.data(), b.noises.data()}) {
      std::memset(out, 0, n * sizeof(double));
    }
    std::memset(b.charges.data(), 0, n * sizeof(int));
    b.basePeak[0] = b.basePeak[1] = 0.0;
  });
}
BENCHMARK(BM_GetCentroidStreamFullBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- time lookup ----

constexpr int kLookups = 4096;

std::vector<double> LookupTimes(double last) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> pick(0.0, last * 1.01);
  std::vector<double> times(kLookups);
  for (double& t : times) t = pick(rng);
  return times;
}

void BM_ScanNumberFromRt(benchmark::State& state) {
  const int handle = HandleOf(SmallScansFile(static_cast<std::int32_t>(state.range(0))));
  const auto times = LookupTimes(get_scan_rt(handle, get_num_scans(handle)));
  for (auto _ : state) {
    for (const double t : times) benchmark::DoNotOptimize(get_scan_number_from_rt(handle, t));
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_ScanNumberFromRt)->Arg(1000)->Arg(10000)->Arg(100000);

// The bound: the nearest of two neighbours found by std::lower_bound, behind a call that is
// not inlined.
__attribute__((noinline)) int NearestScan(const std::vector<double>& times, double t) {
  const auto at = std::lower_bound(times.begin(), times.end(), t);
  if (at == times.begin()) return 1;
  if (at == times.end()) return static_cast<int>(times.size());
  const auto i = at - times.begin();
  return static_cast<int>(t - times[static_cast<std::size_t>(i - 1)] > *at - t ? i + 1 : i);
}

void BM_ScanNumberFromRtBound(benchmark::State& state) {
  const int handle = HandleOf(SmallScansFile(static_cast<std::int32_t>(state.range(0))));
  std::vector<double> scanTimes;
  for (int scan = 1; scan <= get_num_scans(handle); ++scan) scanTimes.push_back(get_scan_rt(handle, scan));
  const auto times = LookupTimes(scanTimes.back());
  for (auto _ : state) {
    for (const double t : times) benchmark::DoNotOptimize(NearestScan(scanTimes, t));
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_ScanNumberFromRtBound)->Arg(1000)->Arg(10000)->Arg(100000);

// ---- filter text ----

void BM_ScanFilterString(benchmark::State& state) {
  const int handle = HandleOf(FileOf(state.range(0)));
  state.SetLabel(NameOf(state.range(0)));
  const int scans = get_num_scans(handle);
  char buffer[1024];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (int scan = 1; scan <= scans; ++scan) bytes += get_scan_filter_string(handle, scan, buffer, sizeof buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(bytes);
  PerScan(state, scans, 0);
}
BENCHMARK(BM_ScanFilterString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A filter text as literal pieces and the numbers between them, with their decimals.
struct TextPieces {
  std::vector<std::string> literals;  // one more than numbers
  std::vector<double> numbers;
  std::vector<int> decimals;
};
TextPieces Split(const std::string& text) {
  TextPieces pieces;
  std::string literal;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit) {
      literal += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    const std::string number = text.substr(i, end - i);
    const auto dot = number.find('.');
    pieces.literals.push_back(literal);
    literal.clear();
    pieces.numbers.push_back(std::stod(number));
    pieces.decimals.push_back(dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1));
    i = end;
  }
  pieces.literals.push_back(literal);
  return pieces;
}

// The bound: each scan's text written from its pieces with memcpy and std::to_chars.
void BM_ScanFilterStringBound(benchmark::State& state) {
  const int handle = HandleOf(FileOf(state.range(0)));
  state.SetLabel(NameOf(state.range(0)));
  const int scans = get_num_scans(handle);
  std::vector<TextPieces> texts;
  char buffer[1024];
  for (int scan = 1; scan <= scans; ++scan) {
    const int n = get_scan_filter_string(handle, scan, buffer, sizeof buffer);
    texts.push_back(Split(std::string(buffer, static_cast<std::size_t>(std::max(n, 0)))));
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& t : texts) {
      char* out = buffer;
      char* const end = buffer + sizeof buffer - 1;
      for (std::size_t k = 0; k < t.literals.size(); ++k) {
        std::memcpy(out, t.literals[k].data(), t.literals[k].size());
        out += t.literals[k].size();
        if (k < t.numbers.size())
          out = std::to_chars(out, end, t.numbers[k], std::chars_format::fixed, t.decimals[k]).ptr;
      }
      *out = '\0';
      bytes += out - buffer;
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(bytes);
  PerScan(state, scans, 0);
}
BENCHMARK(BM_ScanFilterStringBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- threads on one handle ----

// Every spectrum of the example file, its scans dealt out in turn to the threads; the
// process's CPU time is the figure (one thread's run is the bound of twelve). Each thread's
// arrays are made once, before the rounds, each on lines of its own: fresh arrays every round
// would have the twelve pay twelve times the zeroing, page faults and unmapping of one.
void BM_OneHandleThreads(benchmark::State& state) {
  const int handle = HandleOf(LargeProfileFile());
  const int scans = get_num_scans(handle);
  const auto threads = static_cast<int>(state.range(0));
  struct alignas(64) ThreadBuffers {
    Buffers b;
  };
  std::vector<ThreadBuffers> buffers(static_cast<std::size_t>(threads));
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([=, &buffers] {
        Buffers& b = buffers[static_cast<std::size_t>(t)].b;
        for (int scan = 1 + t; scan <= scans; scan += threads) {
          get_spectrum(handle, scan, b.masses.data(), b.intensities.data(), kCapacity);
          get_centroid_stream_full(handle, scan, b.masses.data(), b.intensities.data(), b.baselines.data(),
                                   b.noises.data(), b.charges.data(), b.basePeak, kCapacity);
        }
      });
    }
    for (auto& w : workers) w.join();
  }
  PerScan(state, scans, 0);
}
BENCHMARK(BM_OneHandleThreads)->Arg(1)->Arg(12)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- opening ----

void BM_OpenClose(benchmark::State& state) {
  const auto& file =
      state.range(0) == 0 ? LargeProfileFile() : SmallScansFile(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    const int handle = open_raw_file(file.Path().c_str());
    benchmark::DoNotOptimize(get_num_scans(handle));
    close_raw_file(handle);
  }
}
BENCHMARK(BM_OpenClose)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The bound: the checksum an open computes, over a mapped view of the same file.
void BM_OpenChecksumBound(benchmark::State& state) {
  const auto& file =
      state.range(0) == 0 ? LargeProfileFile() : SmallScansFile(static_cast<std::int32_t>(state.range(0)));
  auto manager = Corvane::Mirevo::Readers::MemoryMappedRawFileManager::Instance();
  auto view = manager->GetRandomAccessViewer(Platform::Guid::NewGuid(), file.Path(), false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Corvane::Mirevo::StructWrappers::FileHeader::ComputeFileChecksum(*view));
  }
  const std::string streamId = view->StreamId();
  view->Dispose();
  manager->Close(streamId);
}
BENCHMARK(BM_OpenChecksumBound)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- memory kept after close ----

// The process's anonymous resident memory in bytes, as the kernel counts it.
double AnonymousBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "RssAnon:") {
      double kib = 0.0;
      status >> kib;
      return kib * 1024.0;
    }
    std::getline(status, key);
  }
  return 0.0;
}

// A file opened, its TIC trace and every spectrum and centroid stream read, and closed; the
// figure is the anonymous memory the process holds after the close beyond what it held before
// the open, in the last round, once what a first open makes for good is made (the bound is
// none).
void BM_AnonymousMemoryAfterClose(benchmark::State& state) {
  const auto& file =
      state.range(0) == 0 ? LargeProfileFile() : SmallScansFile(static_cast<std::int32_t>(state.range(0)));
  Buffers b;
  std::vector<double> times(1 << 20), values(1 << 20);
  double kept = 0.0;
  for (auto _ : state) {
    const double before = AnonymousBytes();
    const int handle = open_raw_file(file.Path().c_str());
    const int scans = get_num_scans(handle);
    benchmark::DoNotOptimize(get_chromatogram(handle, 1, "", nullptr, nullptr, 0, 1, scans, times.data(),
                                              values.data(), static_cast<int>(times.size())));
    for (int scan = 1; scan <= scans; ++scan) {
      get_spectrum(handle, scan, b.masses.data(), b.intensities.data(), kCapacity);
      get_centroid_stream_full(handle, scan, b.masses.data(), b.intensities.data(), b.baselines.data(),
                               b.noises.data(), b.charges.data(), b.basePeak, kCapacity);
    }
    close_raw_file(handle);
    kept = AnonymousBytes() - before;
  }
  state.counters["anon MB kept"] = kept / 1e6;
}
BENCHMARK(BM_AnonymousMemoryAfterClose)->Arg(0)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
