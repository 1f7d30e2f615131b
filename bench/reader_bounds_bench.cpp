// The byte readers against what they cannot beat: block reads of 8 MiB against a memcpy into a
// fresh buffer, one-at-a-time reads against an inline bounds-checked load, and UTF-16 text
// against a memcpy of its bytes. Each pair runs in the same process, so only their ratio counts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/InPlaceReader.h"
#include "container/io/MemMapAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/ReaderExtensionMethods.h"
#include "platform/Guid.h"
#include "platform/TextEncoding.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using Facade::Interfaces::IMemoryReader;
namespace LE = FileIoStructs::LittleEndian;

// Sets the raw-file byte readers and the UTF-16 converter beside hand-written lower bounds. One
// generated byte pattern feeds the array reader, the mapped reader and the bounds, so differences
// come from the access path and not from the data. The block benchmarks copy 8 MiB per iteration,
// while the walks fetch 65,536 single values through the reader interface, through an in-place
// block or by a direct load. The shared data and readers are function-local statics, built on
// first use before the timed loop begins.
constexpr std::int64_t kBlockBytes = 8 << 20;
constexpr std::int64_t kStart = 4096;

// Gives the repeatable pattern 7, 38, 69 and so on, modulo 256. As 31 is odd, 256 consecutive
// bytes hold every value once.
std::vector<std::uint8_t> MakeBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return bytes;
}

const std::vector<std::uint8_t>& FileBytes() {
  // Leaves 4096 bytes on either side of the measured block, 8,396,800 in total, so a block read
  // neither starts at the beginning nor ends at the end of the data.
  static const std::vector<std::uint8_t> bytes = MakeBytes(static_cast<std::size_t>(kStart + kBlockBytes + 4096));
  return bytes;
}

const Readers::MemoryArrayReader& ArrayReader() {
  // FileBytes is completed while this static is being initialised, so it is destroyed after the
  // reader at exit.
  static const Readers::MemoryArrayReader reader(FileBytes());
  return reader;
}

// A mapped view of a file holding FileBytes; the file is removed once the view holds it.
const IMemoryReader& MappedReader() {
  static const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> view = [] {
    const std::string path = "/tmp/velmor-reader-bench-" + std::to_string(::getpid()) + ".raw";
    {
      // The inner scope closes the stream, which flushes it, before the file is mapped; without it
      // the view could be made over an incomplete file.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(FileBytes().data()), static_cast<std::streamsize>(FileBytes().size()));
    }
    auto made = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
        VelmorPexton::Platform::Guid::NewGuid(), path, false);
    // On POSIX systems an existing mapping outlives the removal of its name, so nothing is left in
    // /tmp and the static view stays readable.
    std::remove(path.c_str());
    return made;
  }();
  return *view;
}

// The bound of a block read: a fresh, uninitialised buffer filled by one memcpy.
template <typename V>
void BM_BlockMemcpyBound(benchmark::State& state) {
  const std::uint8_t* source = FileBytes().data() + kStart;
  // Element count for 8 MiB, 1,048,576 for double. The bytes copied do not depend on V, so this
  // one bound also serves the float benchmarks.
  const std::size_t count = kBlockBytes / sizeof(V);
  for (auto _ : state) {
    std::unique_ptr<V[]> values(new V[count]);
    std::memcpy(values.get(), source, count * sizeof(V));
    benchmark::DoNotOptimize(values.get());
    // Together with the escaped pointer above, this makes the compiler treat the copied bytes as
    // observed, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

void BM_ArrayReadDoubles(benchmark::State& state) {
  const auto& reader = ArrayReader();
  for (auto _ : state) {
    // The result is destroyed within the iteration, so its release is timed, as the buffer's is in
    // the memcpy bound.
    auto values = reader.ReadDoubles(kStart, static_cast<std::int32_t>(kBlockBytes / 8));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
void BM_ArrayReadFloats(benchmark::State& state) {
  const auto& reader = ArrayReader();
  for (auto _ : state) {
    auto values = reader.ReadFloats(kStart, static_cast<std::int32_t>(kBlockBytes / 4));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
void BM_MappedReadDoubles(benchmark::State& state) {
  const auto& reader = MappedReader();
  for (auto _ : state) {
    auto values = reader.ReadDoubles(kStart, static_cast<std::int32_t>(kBlockBytes / 8));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
void BM_MappedReadFloats(benchmark::State& state) {
  const auto& reader = MappedReader();
  for (auto _ : state) {
    auto values = reader.ReadFloats(kStart, static_cast<std::int32_t>(kBlockBytes / 4));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(BM_BlockMemcpyBound<double>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrayReadDoubles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrayReadFloats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MappedReadDoubles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MappedReadFloats)->Unit(benchmark::kMicrosecond);

// The walks start at offset 0 and cover 262,144 bytes for int and 524,288 for double, well within
// FileBytes, so their bounds checks always pass.
constexpr std::int64_t kWalkValues = 1 << 16;

// The bound of a one-at-a-time read: an inline load after an inline bounds check.
template <typename V>
void BM_InlineLoadBound(benchmark::State& state) {
  const std::uint8_t* bytes = FileBytes().data();
  const auto size = static_cast<std::int64_t>(FileBytes().size());
  for (auto _ : state) {
    V sum = 0;
    for (std::int64_t i = 0; i < kWalkValues; ++i) {
      std::int64_t position = i * static_cast<std::int64_t>(sizeof(V));
      // Hides the position from the optimiser; otherwise the bounds check could be hoisted out of
      // the loop and the loads vectorised, and the bound would no longer describe single reads.
      benchmark::DoNotOptimize(position);
      // Subtracting from the size avoids overflow in position plus width. For double the last
      // accepted position is 8,396,792.
      if (position < 0 || position > size - static_cast<std::int64_t>(sizeof(V))) std::abort();
      sum += LE::Load<V>(bytes + position);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWalkValues);
}

// Chosen at compile time, so the selection adds nothing to the timed loop. Any V other than double
// goes to ReadInt, so a new value type needs a branch of its own.
template <typename V>
V ReadOne(const IMemoryReader& reader, std::int64_t position) {
  if constexpr (std::is_same_v<V, double>) {
    return reader.ReadDouble(position);
  } else {
    return reader.ReadInt(position);
  }
}

template <typename V>
void ReadOneByOne(benchmark::State& state, const IMemoryReader& reader) {
  for (auto _ : state) {
    V sum = 0;
    for (std::int64_t i = 0; i < kWalkValues; ++i) {
      std::int64_t position = i * static_cast<std::int64_t>(sizeof(V));
      benchmark::DoNotOptimize(position);
      sum += ReadOne<V>(reader, position);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWalkValues);
}
void BM_ArrayReadInt(benchmark::State& state) { ReadOneByOne<std::int32_t>(state, ArrayReader()); }
void BM_ArrayReadDouble(benchmark::State& state) { ReadOneByOne<double>(state, ArrayReader()); }
void BM_MappedReadInt(benchmark::State& state) { ReadOneByOne<std::int32_t>(state, MappedReader()); }
void BM_MappedReadDouble(benchmark::State& state) { ReadOneByOne<double>(state, MappedReader()); }
void BM_ArrayReadIntExt(benchmark::State& state) {
  const auto& reader = ArrayReader();
  for (auto _ : state) {
    // The loop does not step the position itself; it hands the same variable to every ReadIntExt
    // call. It is also not hidden from the optimiser as in the other walks.
    std::int64_t position = 0;
    std::int32_t sum = 0;
    for (std::int64_t i = 0; i < kWalkValues; ++i) sum += Readers::ReadIntExt(reader, position);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWalkValues);
}
// The same walk through an in-place block of the reader, as the record decoders read a record
// the reader holds in one piece: no virtual call per value.
template <typename V>
void InPlaceOneByOne(benchmark::State& state, const IMemoryReader& reader) {
  for (auto _ : state) {
    // Built inside the timed loop, so its set-up cost is included but spread over 65,536 values.
    // The block starts at 0, so the walk uses the same offsets as the interface version.
    const Readers::InPlaceReader block(reader, 0, kWalkValues * sizeof(V));
    V sum = 0;
    for (std::int64_t i = 0; i < kWalkValues; ++i) {
      std::int64_t position = i * static_cast<std::int64_t>(sizeof(V));
      benchmark::DoNotOptimize(position);
      if constexpr (std::is_same_v<V, double>) {
        sum += block.ReadDouble(position);
      } else {
        sum += block.ReadInt(position);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWalkValues);
}
void BM_ArrayInPlaceReadInt(benchmark::State& state) { InPlaceOneByOne<std::int32_t>(state, ArrayReader()); }
void BM_ArrayInPlaceReadDouble(benchmark::State& state) { InPlaceOneByOne<double>(state, ArrayReader()); }
void BM_MappedInPlaceReadInt(benchmark::State& state) { InPlaceOneByOne<std::int32_t>(state, MappedReader()); }
void BM_MappedInPlaceReadDouble(benchmark::State& state) { InPlaceOneByOne<double>(state, MappedReader()); }

BENCHMARK(BM_InlineLoadBound<std::int32_t>);
BENCHMARK(BM_ArrayReadInt);
BENCHMARK(BM_MappedReadInt);
BENCHMARK(BM_ArrayReadIntExt);
BENCHMARK(BM_ArrayInPlaceReadInt);
BENCHMARK(BM_MappedInPlaceReadInt);
BENCHMARK(BM_InlineLoadBound<double>);
BENCHMARK(BM_ArrayReadDouble);
BENCHMARK(BM_MappedReadDouble);
BENCHMARK(BM_ArrayInPlaceReadDouble);
BENCHMARK(BM_MappedInPlaceReadDouble);

// Text: ASCII UTF-16 against a memcpy of the same bytes into a fresh buffer.
void BM_TextMemcpyBound(benchmark::State& state) {
  const std::u16string text(static_cast<std::size_t>(state.range(0)), u'A');
  for (auto _ : state) {
    // Two bytes per UTF-16 code unit, so 8192 bytes for the registered argument of 4096.
    std::unique_ptr<char[]> out(new char[text.size() * 2]);
    std::memcpy(out.get(), text.data(), text.size() * 2);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}
void BM_TextUtf16ToUtf8Ascii(benchmark::State& state) {
  std::u16string text(static_cast<std::size_t>(state.range(0)), u'A');
  // Cycles through codes 32 to 121, each a single byte in UTF-8, so the output has half the
  // input's bytes.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u' ' + i % 90);
  for (auto _ : state) benchmark::DoNotOptimize(VelmorPexton::Platform::Utf16ToUtf8(text));
}
void BM_TextUtf16ToUtf8Mixed(benchmark::State& state) {
  std::u16string text(static_cast<std::size_t>(state.range(0)), u'A');
  // Mixes one-, two- and three-byte UTF-8 results without surrogates; an index divisible by both 7
  // and 11 takes the first branch. For 4096 units that is 3191 one-byte, 586 two-byte and 319
  // three-byte characters, 5320 bytes in all.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = i % 7 == 0 ? u'\u00B5' : i % 11 == 0 ? u'\u2103' : u'm';
  for (auto _ : state) benchmark::DoNotOptimize(VelmorPexton::Platform::Utf16ToUtf8(text));
}
BENCHMARK(BM_TextMemcpyBound)->Arg(4096);
BENCHMARK(BM_TextUtf16ToUtf8Ascii)->Arg(4096);
BENCHMARK(BM_TextUtf16ToUtf8Mixed)->Arg(4096);

}  // namespace
