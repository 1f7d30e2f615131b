// One trailer-extra value of every scan of a 10,000-scan file: through the C function, through
// the access object's typed value, and by a hand decode of the same stored bytes (the bound).
// The access object decodes the one item asked for, not the whole record. The C function's
// whole joined text is also set beside its own bound: the hand decode of every value with the
// text written by std::to_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "capi/NativeApi.h"
#include "data/reader/Device.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

constexpr std::int32_t kScans = 10000;
// A record of the example's trailer: the charge (32-bit) and the injection time (64-bit).
constexpr std::int64_t kRecordSize = 12;

struct Generated {
  Testing::TempFile file;
  std::int64_t trailerExtraPos;
};

const Generated& GeneratedFile() {
  static const Generated generated = [] {
    const Testing::ExampleRawFile example(kScans);
    const auto fixture = example.Fixture();
    return Generated{Testing::TempFile(fixture.Build()), fixture.devices[0].runHeader.trailerExtraPos};
  }();
  return generated;
}

void Report(benchmark::State& state, std::int64_t sum) {
  benchmark::DoNotOptimize(sum);
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kScans, benchmark::Counter::kIsRate);
}

void BM_TrailerValueThroughTheCFunction(benchmark::State& state) {
  const int handle = open_raw_file(GeneratedFile().file.Path().c_str());
  if (handle < 0 || get_num_scans(handle) != kScans) {
    state.SkipWithError("the generated file did not open");
    return;
  }
  char buffer[256];
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int scan = 1; scan <= kScans; ++scan) {
      if (get_trailer_extra_values(handle, scan, buffer, sizeof buffer) <= 0) {
        state.SkipWithError("no trailer values");
        break;
      }
      sum += std::strtol(buffer, nullptr, 10);  // the first value: the charge
    }
  }
  close_raw_file(handle);
  Report(state, sum);
}
BENCHMARK(BM_TrailerValueThroughTheCFunction)->Unit(benchmark::kMillisecond);

void BM_TrailerValueThroughTheReader(benchmark::State& state) {
  auto reader = RawFileAccess::Create(GeneratedFile().file.Path());
  reader->SelectInstrument(Device::MS, 1);
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (std::int32_t scan = 1; scan <= kScans; ++scan) {
      sum += std::get<std::int32_t>(reader->GetTrailerExtraValue(scan, 0));
    }
  }
  reader->Dispose();
  Report(state, sum);
}
BENCHMARK(BM_TrailerValueThroughTheReader)->Unit(benchmark::kMillisecond);

// The bound: the stored records read straight from the file's bytes in memory.
void BM_TrailerValueHandDecode(benchmark::State& state) {
  const auto& generated = GeneratedFile();
  std::ifstream in(generated.file.Path(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::int64_t end = generated.trailerExtraPos + kScans * kRecordSize;
  if (generated.trailerExtraPos <= 0 || end > static_cast<std::int64_t>(bytes.size())) {
    state.SkipWithError("the trailer records lie outside the file");
    return;
  }
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (std::int64_t k = 0; k < kScans; ++k) {
      std::int32_t charge;
      std::memcpy(&charge, bytes.data() + generated.trailerExtraPos + k * kRecordSize, sizeof charge);
      sum += charge;
      benchmark::DoNotOptimize(sum);
    }
  }
  Report(state, sum);
}
BENCHMARK(BM_TrailerValueHandDecode)->Unit(benchmark::kMillisecond);

// The bound of the C function's whole text: both values of each record decoded from the
// stored bytes and written as the C function writes them (the charge, "|", the injection time
// with the decimals of the C function's text) with std::to_chars.
void BM_TrailerTextHandDecodeAndToChars(benchmark::State& state) {
  const auto& generated = GeneratedFile();
  std::ifstream in(generated.file.Path(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::int64_t end = generated.trailerExtraPos + kScans * kRecordSize;
  if (generated.trailerExtraPos <= 0 || end > static_cast<std::int64_t>(bytes.size())) {
    state.SkipWithError("the trailer records lie outside the file");
    return;
  }
  int decimals = 0;
  {
    const int handle = open_raw_file(generated.file.Path().c_str());
    char text[256];
    const int n = get_trailer_extra_values(handle, 1, text, sizeof text);
    close_raw_file(handle);
    const std::string value(text, static_cast<std::size_t>(n > 0 ? n : 0));
    const auto bar = value.find('|');
    const auto dot = value.find('.', bar == std::string::npos ? 0 : bar);
    if (bar == std::string::npos) {
      state.SkipWithError("the C function's text has not two values");
      return;
    }
    if (dot != std::string::npos) decimals = static_cast<int>(value.size() - dot - 1);
  }
  char buffer[256];
  std::int64_t written = 0;
  for (auto _ : state) {
    for (std::int64_t k = 0; k < kScans; ++k) {
      const char* record = bytes.data() + generated.trailerExtraPos + k * kRecordSize;
      std::int32_t charge;
      double time;
      std::memcpy(&charge, record, sizeof charge);
      std::memcpy(&time, record + 4, sizeof time);
      char* out = std::to_chars(buffer, buffer + sizeof buffer, charge).ptr;
      *out++ = '|';
      out = std::to_chars(out, buffer + sizeof buffer - 1, time, std::chars_format::fixed, decimals).ptr;
      *out = '\0';
      written += out - buffer;
      benchmark::ClobberMemory();
    }
  }
  benchmark::DoNotOptimize(written);
  Report(state, 0);
}
BENCHMARK(BM_TrailerTextHandDecodeAndToChars)->Unit(benchmark::kMillisecond);

}  // namespace
