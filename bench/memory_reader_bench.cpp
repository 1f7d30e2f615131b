// Bulk reads through the byte-array reader: a block of doubles, a field-by-field walk and an
// array of packed records, over data generated here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"

namespace {

using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
namespace FileIoStructs = VelmorPexton::Corvane::Mirevo::FileIoStructs;
namespace Ext = VelmorPexton::Corvane::Mirevo::Readers;

// A scan-index-like record: a few ints and doubles.
struct IndexRecord {
  // Packed size in bytes: two 4-byte integers and four doubles, 8 + 32 = 40. The benchmarks size
  // their buffers with it, so it must change together with the offsets in Decode.
  static constexpr std::size_t kSize = 40;
  std::int32_t Offset = 0;
  std::int32_t Type = 0;
  double Time = 0;
  double Low = 0;
  double High = 0;
  double Tic = 0;

  static IndexRecord Decode(const std::uint8_t* bytes) {
    const FileIoStructs::PackedDecoder in(bytes, kSize);
    IndexRecord r;
    r.Offset = in.Get<std::int32_t>(0);
    r.Type = in.Get<std::int32_t>(4);
    r.Time = in.Get<double>(8);
    r.Low = in.Get<double>(16);
    r.High = in.Get<double>(24);
    r.Tic = in.Get<double>(32);
    return r;
  }
};

// Fills the buffer with a fixed pattern, so every run reads the same data: 7, 38, 69 and so on,
// wrapping at 256. As 31 is odd, all 256 byte values occur before the pattern repeats.
std::vector<std::uint8_t> MakeBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return bytes;
}

void BM_ReadDoubles(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  // The buffer holds exactly n doubles, so the reader's starting offset of 4096 and the position
  // read below must agree for the block to fit.
  const MemoryArrayReader reader(MakeBytes(static_cast<std::size_t>(n) * 8), 4096);
  for (auto _ : state) {
    auto values = reader.ReadDoubles(4096, n);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * n * 8);
}
BENCHMARK(BM_ReadDoubles)->Arg(1 << 20);

void BM_ReadIntExtWalk(benchmark::State& state) {
  const auto n = static_cast<std::int64_t>(state.range(0));
  const MemoryArrayReader reader(MakeBytes(static_cast<std::size_t>(n) * 4));
  for (auto _ : state) {
    // Starts again at 0 in each iteration, so each pass walks the same n integers; the read call
    // moves the position on.
    std::int64_t position = 0;
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < n; ++i) sum += Ext::ReadIntExt(reader, position);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadIntExtWalk)->Arg(1 << 20);

// Reads 100,000 records, 4,000,000 bytes, in one call. The benchmark after it reads equal data one
// record at a time, so their item rates compare directly.
void BM_ReadSimpleStructureArray(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const MemoryArrayReader reader(MakeBytes(static_cast<std::size_t>(n) * IndexRecord::kSize));
  for (auto _ : state) {
    auto records = reader.ReadSimpleStructureArray<IndexRecord>(0, n);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadSimpleStructureArray)->Arg(100000);

void BM_ReadStructureOneByOne(benchmark::State& state) {
  const auto n = static_cast<std::int64_t>(state.range(0));
  const MemoryArrayReader reader(MakeBytes(static_cast<std::size_t>(n) * IndexRecord::kSize));
  for (auto _ : state) {
    std::int64_t position = 0;
    double sum = 0;
    // Only Tic is summed, which is enough to keep the reads from being optimised away.
    for (std::int64_t i = 0; i < n; ++i) sum += Ext::ReadStructureExt<IndexRecord>(reader, position).Tic;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadStructureOneByOne)->Arg(100000);

}  // namespace
