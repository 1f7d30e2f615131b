#include "container/file/Adler32.h"

#include <libdeflate.h>
#include <tbb/parallel_for.h>

#include <algorithm>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

namespace {
// The seed's halves reduced: a seed may hold halves up to 0xFFFF, and libdeflate's vector
// steps size their runs for halves below the modulus. The sum of non-empty data is reduced
// either way, so reducing first changes no result.
std::uint32_t Reduced(std::uint32_t seed) {
  return ((seed >> 16) % Adler32::Base) << 16 | ((seed & 0xFFFFu) % Adler32::Base);
}

// Large enough that a chunk's sum outweighs its task, small enough to spread 10 MiB.
constexpr std::size_t kParallelChunk = 1 << 20;
// Up to this much is summed on the calling thread (about 60 us): waking the pool costs about
// as much, and its workers then spin on other cores, which every later unmapping of the
// process must interrupt.
constexpr std::size_t kSerialLimit = 2 << 20;
}  // namespace

std::uint32_t Adler32::CalcAdler32(std::uint32_t seed, std::span<const std::uint8_t> data) {
  if (data.empty()) {
    return seed;
  }
  return static_cast<std::uint32_t>(libdeflate_adler32(Reduced(seed), data.data(), data.size()));
}

std::uint32_t Adler32::Combine(std::uint32_t first, std::uint32_t secondFromZero, std::uint64_t secondLength) {
  // Continuing A's sums over B adds B's byte sum to s1, and to s2 B's own s2 plus s1(A) once
  // for every byte of B.
  const std::uint64_t a1 = (first & 0xFFFFu) % Base;
  const std::uint64_t a2 = (first >> 16) % Base;
  const std::uint64_t b1 = (secondFromZero & 0xFFFFu) % Base;
  const std::uint64_t b2 = (secondFromZero >> 16) % Base;
  const std::uint64_t s1 = (a1 + b1) % Base;
  const std::uint64_t s2 = (a2 + (secondLength % Base) * a1 + b2) % Base;
  return static_cast<std::uint32_t>(s2 << 16 | s1);
}

std::uint32_t Adler32::CalcAdler32InParallel(std::uint32_t seed, std::span<const std::uint8_t> data) {
  if (data.size() <= kSerialLimit) {
    return CalcAdler32(seed, data);
  }
  const std::size_t chunks = (data.size() + kParallelChunk - 1) / kParallelChunk;
  std::vector<std::uint32_t> sums(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t i) {
    sums[i] =
        CalcAdler32(0, data.subspan(i * kParallelChunk, std::min(kParallelChunk, data.size() - i * kParallelChunk)));
  });
  std::uint32_t sum = Reduced(seed);
  for (std::size_t i = 0; i < chunks; ++i) {
    sum = Combine(sum, sums[i], std::min(kParallelChunk, data.size() - i * kParallelChunk));
  }
  return sum;
}

void Adler32::Calc(std::uint32_t seed, std::span<const std::uint8_t> data) { checksum_ = CalcAdler32(seed, data); }

void Adler32::CalcFileHeader(std::vector<std::uint8_t>& data) { CalcFileHeader(std::span<std::uint8_t>(data)); }

void Adler32::CalcFileHeader(std::span<std::uint8_t> data) {
  if (data.size() <= CrcEndAddress) {
    return;
  }
  std::fill(data.begin() + CrcStartAddress, data.begin() + CrcEndAddress + 1, std::uint8_t{0});
  checksum_ = CalcAdler32(0, data);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
