/*
 * Times UTF-16 to UTF-8 conversion of one repeated ASCII letter, at lengths of 64 and 4096 code
 * units.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/TextEncoding.h"

namespace {

void BM_Utf16ToUtf8(benchmark::State& state) {
  std::u16string text(static_cast<std::size_t>(state.range(0)), u'A');
  for (auto _ : state) {
    benchmark::DoNotOptimize(VelmorPexton::Platform::Utf16ToUtf8(text));
  }
  // Input bytes, two per code unit: 64 units count as 128 bytes an iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_Utf16ToUtf8)->Arg(64)->Arg(4096);

}  // namespace
