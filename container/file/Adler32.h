#pragma once
// Adler-32 as raw files and instrument-method files store it: the RFC 1950 update step,
// but continued from an arbitrary running value and started from 0 rather than 1.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class Adler32 {
 public:
  static constexpr std::uint32_t Base = 65521;
  static constexpr std::size_t Nmax = 5552;
  // The stored checksum occupies these bytes of the file-header record.
  static constexpr std::size_t CrcStartAddress = 148;
  static constexpr std::size_t CrcEndAddress = 151;

  Adler32() = default;

  std::uint32_t Checksum() const noexcept { return checksum_; }

  // Stores the sum of `data` continued from `seed`.
  void Calc(std::uint32_t seed, std::span<const std::uint8_t> data);

  // Sums a serialised file header with its checksum bytes counted as zero. The bytes are
  // zeroed in the caller's array; arrays too short to hold the checksum leave the sum as is.
  void CalcFileHeader(std::vector<std::uint8_t>& data);
  void CalcFileHeader(std::span<std::uint8_t> data);

  // The update step; empty data returns the seed unchanged.
  static std::uint32_t CalcAdler32(std::uint32_t seed, std::span<const std::uint8_t> data);
  // The same sum; beyond 2 MiB taken over chunks on the thread pool and joined in order.
  static std::uint32_t CalcAdler32InParallel(std::uint32_t seed, std::span<const std::uint8_t> data);
  // The sum of A then B from the sum of A (any seed) and the sum of B alone (seed 0).
  static std::uint32_t Combine(std::uint32_t first, std::uint32_t secondFromZero, std::uint64_t secondLength);

 private:
  std::uint32_t checksum_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
