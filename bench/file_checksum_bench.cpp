// The checksum verified at every open: the header seed continued over the first 10 MiB of a
// file, through a mapped view (parallel chunk reads) and through a byte-array reader.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "container/file/Adler32.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;

// Serialized header first, then pseudo-random bytes up to the given size. The fixed seed makes the
// content the same in every run; a size below the header's length returns the header alone.
std::vector<std::uint8_t> MakeFile(std::size_t size) {
  std::vector<std::uint8_t> bytes = StructWrappers::FileHeader().ToBytes();
  std::mt19937 rng(11);
  bytes.reserve(size);
  while (bytes.size() < size) bytes.push_back(static_cast<std::uint8_t>(rng()));
  return bytes;
}

void BM_Adler32(benchmark::State& state) {
  const std::vector<std::uint8_t> data = MakeFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(StructWrappers::Adler32::CalcAdler32(0, data));
  }
  // Total bytes over all iterations, from which the library reports throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Adler32)->Arg(1 << 20)->Arg(10 << 20);

void BM_FileChecksumInMemory(benchmark::State& state) {
  // 12 MiB, so the data runs past the 10 MiB that the checksum covers. Building it stays outside
  // the timed loop.
  const Readers::MemoryArrayReader reader(MakeFile(12 << 20));
  for (auto _ : state) {
    benchmark::DoNotOptimize(StructWrappers::FileHeader::ComputeFileChecksum(reader));
  }
}
BENCHMARK(BM_FileChecksumInMemory)->Unit(benchmark::kMillisecond);

void BM_FileChecksumMapped(benchmark::State& state) {
  // The process id keeps two runs at the same time from writing to each other's file.
  const std::string path = "/tmp/velmor-checksum-bench-" + std::to_string(::getpid()) + ".raw";
  {
    // The inner scope ends before the mapping is made: leaving it flushes and closes the stream,
    // so the view sees the whole file, and frees the 12 MiB copy.
    const std::vector<std::uint8_t> bytes = MakeFile(12 << 20);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto manager = Readers::MemoryMappedRawFileManager::Instance();
  auto view = manager->GetRandomAccessViewer(VelmorPexton::Platform::Guid::NewGuid(), path, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StructWrappers::FileHeader::ComputeFileChecksum(*view));
  }
  // The id is taken while the view is still live, because Close needs it after Dispose. The file
  // is removed last.
  const std::string streamId = view->StreamId();
  view->Dispose();
  manager->Close(streamId);
  std::remove(path.c_str());
}
BENCHMARK(BM_FileChecksumMapped)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The bound of the checksum: one read pass on one thread over the same bytes of the mapping.
void BM_FileChecksumReadPassBound(benchmark::State& state) {
  const std::string path = "/tmp/velmor-checksum-bound-" + std::to_string(::getpid()) + ".raw";
  {
    const std::vector<std::uint8_t> bytes = MakeFile(12 << 20);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto manager = Readers::MemoryMappedRawFileManager::Instance();
  auto view = manager->GetRandomAccessViewer(VelmorPexton::Platform::Guid::NewGuid(), path, false);
  const std::vector<std::uint8_t> first = view->ReadBytes(0, 4096);
  // A pointer straight into the view's bytes, so the loop reads without copying through a reader;
  // the view must not be disposed until the loop is done.
  const std::uint8_t* begin = view->DirectBytes(0, 10 << 20);
  // Marks the run as failed but does not return, so the cleanup below still runs.
  if (begin == nullptr) state.SkipWithError("the view holds no bytes in place");
  for (auto _ : state) {
    std::uint64_t sum = 0;
    // Steps of 8 bytes divide 10 MiB evenly into 1310720 words, so the last read ends exactly at
    // the limit.
    for (std::size_t i = 0; begin != nullptr && i < (10u << 20); i += 8) {
      std::uint64_t word;
      // memcpy reads the word without any alignment or aliasing requirement on the mapped bytes.
      std::memcpy(&word, begin + i, 8);
      // Unsigned overflow wraps, which is harmless: the sum only makes each word count as used.
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  const std::string streamId = view->StreamId();
  view->Dispose();
  manager->Close(streamId);
  std::remove(path.c_str());
}
BENCHMARK(BM_FileChecksumReadPassBound)->Unit(benchmark::kMillisecond);
}  // namespace
