/*
 * Checks how ByteArrayBufferPool lends byte arrays and takes them back, judged by array sizes,
 * contents and the count that Allocations gives. Released arrays wait in the pool for a later
 * Rent, so reuse shows as a count that stays put and a miss as one more. Each test builds its own
 * pool, so no state carries over.
 */
#include "container/io/ByteArrayBufferPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "base/Exceptions.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::ByteArrayBufferPool;

TEST(ByteArrayBufferPoolTest, RentsNewZeroedArraysWhenNothingFits) {
  ByteArrayBufferPool pool;
  const auto fresh = pool.Rent(100);
  EXPECT_EQ(fresh, std::vector<std::uint8_t>(100, 0));
  EXPECT_EQ(pool.Allocations(), 1);
  // An empty rent still counts as an allocation, hence 2 below.
  EXPECT_TRUE(pool.Rent(0).empty());
  EXPECT_EQ(pool.Allocations(), 2);
  EXPECT_THROW((void)pool.Rent(-1), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(ByteArrayBufferPoolTest, ReusesTheFirstKeptArrayThatIsLargeEnough) {
  ByteArrayBufferPool pool;
  pool.Release(std::vector<std::uint8_t>(50, 5));
  pool.Release(std::vector<std::uint8_t>(200, 7));  // now at the front
  const auto reused = pool.Rent(100);
  EXPECT_EQ(reused.size(), 200u);   // longer than asked for
  EXPECT_EQ(reused[0], 7);          // contents left by its last user
  EXPECT_EQ(pool.Allocations(), 0);
  EXPECT_EQ(pool.Rent(40).size(), 50u);
  EXPECT_EQ(pool.Rent(40).size(), 40u);  // pool empty again
  EXPECT_EQ(pool.Allocations(), 1);
}

TEST(ByteArrayBufferPoolTest, AFullPoolKeepsTheLongerArrays) {
  ByteArrayBufferPool pool(2);
  // The pool goes from [50] to [80, 50] to [60, 80], newest first. Any of these fits Rent(1), so
  // the rents below show both order and survivors.
  pool.Release(std::vector<std::uint8_t>(50));
  pool.Release(std::vector<std::uint8_t>(80));
  pool.Release(std::vector<std::uint8_t>(60));  // replaces the 50-byte array
  pool.Release(std::vector<std::uint8_t>(40));  // shorter than everything kept: dropped
  EXPECT_EQ(pool.Rent(1).size(), 60u);          // the newest array is at the front
  EXPECT_EQ(pool.Rent(1).size(), 80u);
  EXPECT_EQ(pool.Allocations(), 0);
  EXPECT_EQ(pool.Rent(1).size(), 1u);
  EXPECT_EQ(pool.Allocations(), 1);

  ByteArrayBufferPool none(0);
  // With room for no arrays, even one that would fit the next rent is dropped.
  none.Release(std::vector<std::uint8_t>(10));
  EXPECT_EQ(none.Rent(10).size(), 10u);
  EXPECT_EQ(none.Allocations(), 1);
}

TEST(ByteArrayBufferPoolTest, ClearEmptiesThePoolAndTheCounter) {
  ByteArrayBufferPool pool;
  (void)pool.Rent(10);
  pool.Release(std::vector<std::uint8_t>(10));
  pool.Clear();
  EXPECT_EQ(pool.Allocations(), 0);
  (void)pool.Rent(10);
  // An array that outlived Clear would serve this rent and leave the count at 0.
  EXPECT_EQ(pool.Allocations(), 1);
}

// Arrays rented and released from several threads at once are never handed to two renters.
TEST(ByteArrayBufferPoolTest, ConcurrentRentersEachOwnTheirArray) {
  ByteArrayBufferPool pool(4);
  std::vector<std::thread> threads;
  std::atomic<int> clashes{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        auto block = pool.Rent(64);
        block[0] = static_cast<std::uint8_t>(t);
        // Yielding between write and check gives another thread the chance to overwrite the byte
        // if both held the same array.
        std::this_thread::yield();
        if (block[0] != t) ++clashes;
        pool.Release(std::move(block));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(clashes.load(), 0);
  // A rent allocates at most once, which bounds the count at 2000; the actual number depends on
  // timing.
  EXPECT_LE(pool.Allocations(), 4 * 500);
}

}  // namespace
}  // namespace VelmorPexton::Testing
