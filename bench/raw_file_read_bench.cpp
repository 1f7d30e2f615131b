// Reading every spectrum of a generated raw file through the raw-file access object, beside a
// plain sequential read of the same file's bytes (the bound the decoding path is measured
// against).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/reader/Device.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

// Times opening a raw file and walking its scans against raw byte throughput. Both benchmarks
// fetch the shared file before their timed loops, so generating it is not measured. The decoding
// loop opens a reader, selects the first MS device, takes the scan range from the run header and
// sums one intensity array per scan, then disposes of the reader. Both report bytes per second
// over the same file, which makes the two rates comparable.
constexpr std::int32_t kScans = 10000;

// One file for every benchmark of this binary, written once and removed at exit.
const Testing::TempFile& GeneratedFile() {
  static const Testing::TempFile file(Testing::ExampleRawFile(kScans).Build());
  return file;
}

std::int64_t FileSize() {
  static const auto size = static_cast<std::int64_t>(std::filesystem::file_size(GeneratedFile().Path()));
  return size;
}

void BM_ReadEverySpectrum(benchmark::State& state) {
  const auto& file = GeneratedFile();
  std::int64_t peaks = 0;
  std::int64_t scans = 0;
  for (auto _ : state) {
    auto reader = RawFileAccess::Create(file.Path());
    // Checked before any other call on the reader; the return is needed because SkipWithError does
    // not leave the loop by itself.
    if (!reader->IsOpen() || reader->IsError()) {
      state.SkipWithError("the generated file did not open");
      return;
    }
    reader->SelectInstrument(Device::MS, 1);
    const auto header = reader->RunHeaderEx();
    double sum = 0.0;
    // Both ends are inclusive, so a header giving 1 and 10000 yields 10000 scans.
    for (std::int32_t scan = header->FirstSpectrum(); scan <= header->LastSpectrum(); ++scan) {
      if (reader->IsCentroidScanFromScanNumber(scan)) {
        const auto centroids = reader->GetCentroidStream(scan, false);
        const auto intensities = centroids->Intensities();
        for (std::int32_t i = 0; i < centroids->Length(); ++i) sum += (*intensities)[i];
        peaks += centroids->Length();
      } else {
        const auto spectrum = reader->GetSegmentedScanFromScanNumber(scan, nullptr);
        const auto intensities = spectrum->Intensities();
        for (std::int32_t i = 0; i < spectrum->PositionCount(); ++i) sum += (*intensities)[i];
        peaks += spectrum->PositionCount();
      }
      ++scans;
    }
    benchmark::DoNotOptimize(sum);
    reader->Dispose();
  }
  state.counters["peaks/s"] = benchmark::Counter(static_cast<double>(peaks), benchmark::Counter::kIsRate);
  state.counters["scans/s"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
  // Charges the whole file to each iteration, however many of its bytes the decoding touched.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize());
  // Both totals grow with the iteration count, so their ratio does not depend on it; the guard
  // covers a total of zero scans.
  state.counters["peaks/scan"] = scans > 0 ? static_cast<double>(peaks) / static_cast<double>(scans) : 0.0;
}
BENCHMARK(BM_ReadEverySpectrum)->Unit(benchmark::kMillisecond);

// The bound: the same file's bytes read front to back into memory and summed.
void BM_SequentialFileBytes(benchmark::State& state) {
  const auto& file = GeneratedFile();
  std::vector<unsigned char> buffer(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(file.Path().c_str(), "rb");
    if (in == nullptr) {
      state.SkipWithError("the generated file did not open");
      return;
    }
    std::uint64_t sum = 0;
    std::size_t got = 0;
    // A short count at the end of the file is still summed and counted; the loop stops on the
    // following zero.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
      for (std::size_t i = 0; i < got; ++i) sum += buffer[i];
      bytes += static_cast<std::int64_t>(got);
    }
    std::fclose(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SequentialFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace
