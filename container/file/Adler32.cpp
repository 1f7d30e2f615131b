#include "container/file/Adler32.h"

#include <algorithm>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

std::uint32_t Adler32::CalcAdler32(std::uint32_t seed, std::span<const std::uint8_t> data) {
  if (data.empty()) {
    return seed;
  }
  // Halves are reduced after each run of at most Nmax bytes, which keeps s2 below 2^32
  // even when the seed's halves start above the modulus.
  std::uint32_t s1 = seed & 0xFFFFu;
  std::uint32_t s2 = seed >> 16;
  const std::uint8_t* p = data.data();
  std::size_t remaining = data.size();
  while (remaining > 0) {
    const std::size_t run = std::min(remaining, Nmax);
    for (std::size_t i = 0; i < run; ++i) {
      s1 += p[i];
      s2 += s1;
    }
    s1 %= Base;
    s2 %= Base;
    p += run;
    remaining -= run;
  }
  return (s2 << 16) | s1;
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
