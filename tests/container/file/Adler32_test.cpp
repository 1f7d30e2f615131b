/*
 * Checks an Adler-32 checksum against zlib's own, and against values worked out by hand where zlib
 * is not the measure. The seed packs two running sums, s1 in the low 16 bits and s2 in the high
 * ones. One-pass, continued, parallel and combined sums must agree for the same bytes, and the
 * file-header form also changes the array it sums. Fixed generator seeds make a failure
 * repeatable.
 */
#include "container/file/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

using VelmorPexton::Corvane::Mirevo::StructWrappers::Adler32;

// Call it with data only: zlib answers 1 for a null buffer, whatever the seed.
std::uint32_t ZlibAdler(std::uint32_t seed, const std::vector<std::uint8_t>& data) {
  return static_cast<std::uint32_t>(::adler32(seed, data.data(), static_cast<uInt>(data.size())));
}

// Takes the generator by reference, so successive calls continue its sequence and give different
// bytes.
std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
  std::vector<std::uint8_t> data(n);
  // Draws int values because the standard distribution does not support character types.
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : data) {
    b = static_cast<std::uint8_t>(byte(rng));
  }
  return data;
}

TEST(Adler32Test, MatchesZlibForAnySeedAndLength) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<std::uint32_t> half(0, Adler32::Base - 1);
  // Lengths around the reduction run (5552) and the sizes zlib special-cases.
  for (std::size_t n : {1u, 2u, 15u, 16u, 5551u, 5552u, 5553u, 11104u, 100000u}) {
    const auto data = RandomBytes(rng, n);
    // The last seed's halves both lie above the modulus.
    for (std::uint32_t seed :
         {0u, 1u, (half(rng) << 16) | half(rng), ((Adler32::Base - 1) << 16) | (Adler32::Base - 1), 0xFFFFFFFFu}) {
      EXPECT_EQ(Adler32::CalcAdler32(seed, data), ZlibAdler(seed, data)) << "n=" << n << " seed=" << seed;
    }
  }
}

TEST(Adler32Test, AllOnesDataAtWorstCaseSeedDoesNotOverflow) {
  // For a run of 5552 bytes of 255, s2 can reach 255 * 5552 * 5553 / 2 + 5553 * 65520 =
  // 4294690200, just under 2^32. The 7 extra bytes leave a partial run at the end.
  const std::vector<std::uint8_t> data(3 * Adler32::Nmax + 7, 0xFF);
  const std::uint32_t seed = ((Adler32::Base - 1) << 16) | (Adler32::Base - 1);
  EXPECT_EQ(Adler32::CalcAdler32(seed, data), ZlibAdler(seed, data));
}

TEST(Adler32Test, ContinuingASumEqualsOneSumOverTheWhole) {
  std::mt19937 rng(7);
  const auto data = RandomBytes(rng, 20000);
  const std::span<const std::uint8_t> all(data);
  // 7777 is not a multiple of 5552, so the cut falls inside a reduction run.
  const std::uint32_t first = Adler32::CalcAdler32(0, all.first(7777));
  EXPECT_EQ(Adler32::CalcAdler32(first, all.subspan(7777)), Adler32::CalcAdler32(0, all));
}

TEST(Adler32Test, ChunkedSumsJoinedInOrderMatchZlibOnUnreducedSeeds) {
  std::mt19937 rng(99);
  // At, above and below whole chunks of 1 MiB and the most summed on the calling thread, with
  // seeds whose halves lie above the modulus as well.
  for (std::size_t n : {(1u << 20) - 1u, 1u << 20, (1u << 20) + 1u, 2u << 20, (2u << 20) + 1u,
                        3u * (1u << 20) - 17u, 10u << 20}) {
    const auto data = RandomBytes(rng, n);
    for (std::uint32_t seed : {0u, 0xFFF0FFF0u, 0xFFF1FFF1u, 0xFFFFFFFFu, 0x0000FFFFu, 0xFFFF0000u}) {
      EXPECT_EQ(Adler32::CalcAdler32InParallel(seed, data), ZlibAdler(seed, data)) << "n=" << n << " seed=" << seed;
    }
  }
  // No data means no reduction either.
  EXPECT_EQ(Adler32::CalcAdler32InParallel(0xFFFFFFFFu, {}), 0xFFFFFFFFu);
}

TEST(Adler32Test, CombineJoinsASumWithTheSumOfWhatFollows) {
  std::mt19937 rng(5);
  const auto data = RandomBytes(rng, 70001);
  const std::span<const std::uint8_t> all(data);
  for (std::uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    for (std::size_t cut : {1u, 5552u, 65521u}) {
      const std::uint32_t head = Adler32::CalcAdler32(seed, all.first(cut));
      // The tail starts from 0, since the head already holds the seed. Combine also needs the
      // tail's length, because each following byte adds the head's s1 to s2 once more.
      const std::uint32_t tail = Adler32::CalcAdler32(0, all.subspan(cut));
      EXPECT_EQ(Adler32::Combine(head, tail, data.size() - cut), ZlibAdler(seed, data)) << "cut=" << cut;
    }
  }
}

TEST(Adler32Test, EmptyDataReturnsTheSeedUnchangedEvenWhenNotReduced) {
  // Reducing would turn each half from 65535 into 14.
  EXPECT_EQ(Adler32::CalcAdler32(0xFFFFFFFFu, {}), 0xFFFFFFFFu);
  EXPECT_EQ(Adler32::CalcAdler32(0, {}), 0u);
}

TEST(Adler32Test, StartsFromZeroNotOne) {
  const std::vector<std::uint8_t> data{'a', 'b', 'c'};
  Adler32 sum;
  // A start from 1, usual for Adler-32, would give s1 = 295 and s2 = 589.
  sum.Calc(0, data);
  // s1 = 97+98+99 = 294, s2 = 97 + 195 + 294 = 586.
  EXPECT_EQ(sum.Checksum(), (586u << 16) | 294u);
}

TEST(Adler32Test, CalcFileHeaderZeroesTheChecksumBytesInPlace) {
  Adler32 sum;
  sum.Calc(0, std::vector<std::uint8_t>{1, 2, 3});
  const std::uint32_t before = sum.Checksum();

  // One byte short of the end of the checksum field at 148 to 151: neither the array nor the sum
  // may change.
  std::vector<std::uint8_t> shortArray(151, 0xAB);
  sum.CalcFileHeader(shortArray);
  EXPECT_EQ(sum.Checksum(), before);
  EXPECT_EQ(shortArray, std::vector<std::uint8_t>(151, 0xAB));

  std::vector<std::uint8_t> header(152, 0xAB);
  sum.CalcFileHeader(header);
  std::vector<std::uint8_t> expected(152, 0xAB);
  for (std::size_t i = 148; i < 152; ++i) {
    expected[i] = 0;
  }
  EXPECT_EQ(header, expected);
  // The new sum starts from 0 and replaces the earlier one.
  EXPECT_EQ(sum.Checksum(), ZlibAdler(0, expected));
}

}  // namespace
