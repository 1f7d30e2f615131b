/*
 * Runs one set of tests against both ItemCache and ConcurrentItemCache, so the two must behave
 * alike when used from one thread. Each test builds a cache through the fixture, whose reader logs
 * the indexes it is asked for. The log tells hits from misses, since a hit adds no entry. A last
 * test, for ConcurrentItemCache alone, lets eight threads read and clear while a ninth samples the
 * size.
 */
#include "data/core/ItemCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "data/core/ConcurrentItemCache.h"

namespace VelmorPexton::Corvane::Data {
namespace {

struct Item {
  std::int32_t index = 0;
  int copies = 0;  // how many clone steps away from the reader's object
  // Each step adds one, so the reader's object has 0, a clone of it 1 and a clone of that clone 2.
  std::shared_ptr<Item> Clone() const { return std::make_shared<Item>(Item{index, copies + 1}); }
};

// A reader that logs every index it is asked for; index 7 does not exist.
class LoggingReader {
 public:
  std::shared_ptr<Item> operator()(std::int32_t index) {
    std::lock_guard lock(mutex_);
    calls.push_back(index);
    if (index == 7) return nullptr;
    return std::make_shared<Item>(Item{index, 0});
  }
  std::vector<std::int32_t> calls;

 private:
  // Guards calls only inside operator(). The tests read and clear calls without it, so they must
  // do so while no other thread is reading through the cache.
  std::mutex mutex_;
};

template <typename Cache>
class ItemCacheTest : public ::testing::Test {
 protected:
  std::unique_ptr<Cache> Make(std::int32_t capacity) {
    // The cache reaches the reader through the captured fixture, so it must not be used after the
    // fixture is gone.
    return std::make_unique<Cache>(capacity, [this](std::int32_t index) { return reader(index); });
  }
  LoggingReader reader;
};

using CacheTypes = ::testing::Types<ItemCache<Item>, ConcurrentItemCache<Item>>;
TYPED_TEST_SUITE(ItemCacheTest, CacheTypes);

TYPED_TEST(ItemCacheTest, EvictsOldestFirstEvenAfterAHit) {
  auto cache = this->Make(2);
  for (std::int32_t index : {1, 2, 1, 3, 1}) {
    auto item = cache->GetItem(index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->index, index);
  }
  // 1 and 2 are read, the second 1 is a hit that does not renew its age, and 3 pushes out 1. The
  // last 1 is therefore read again. If a hit renewed the age, 2 would go instead and the log would
  // end at 3.
  EXPECT_EQ(this->reader.calls, (std::vector<std::int32_t>{1, 2, 3, 1}));
  EXPECT_EQ(cache->Cached(), 2);
  EXPECT_EQ(cache->Capacity(), 2);
}

TYPED_TEST(ItemCacheTest, HitReturnsTheCachedObject) {
  auto cache = this->Make(3);
  auto first = cache->GetItem(4);
  EXPECT_EQ(cache->GetItem(4), first);
  EXPECT_EQ(this->reader.calls.size(), 1u);
}

TYPED_TEST(ItemCacheTest, AbsentItemIsNotCached) {
  auto cache = this->Make(3);
  cache->GetItem(1);
  EXPECT_EQ(cache->GetItem(7), nullptr);
  EXPECT_EQ(cache->GetItem(7), nullptr);
  EXPECT_EQ(cache->Cached(), 1);
  EXPECT_EQ(this->reader.calls, (std::vector<std::int32_t>{1, 7, 7}));
}

TYPED_TEST(ItemCacheTest, CloneItemsStoresAndHandsOutCopies) {
  auto cache = this->Make(3);
  EXPECT_FALSE(cache->CloneItems());
  cache->SetCloneItems(true);
  auto read = cache->GetItem(5);
  EXPECT_EQ(read->copies, 0);  // a miss returns the reader's own object
  auto hit1 = cache->GetItem(5);
  auto hit2 = cache->GetItem(5);
  EXPECT_NE(hit1, hit2);
  EXPECT_NE(hit1, read);
  EXPECT_EQ(hit1->index, 5);
  EXPECT_EQ(hit1->copies, 2);  // a copy of the stored copy
  hit1->index = 99;            // changing a handed-out copy does not reach the cache
  EXPECT_EQ(cache->GetItem(5)->index, 5);
  EXPECT_EQ(this->reader.calls.size(), 1u);
}

TYPED_TEST(ItemCacheTest, CapacityBelowOneCachesNothing) {
  for (std::int32_t capacity : {0, -3}) {
    // Both rounds share the fixture's reader, so the log must start empty for the count of 2 to
    // hold in the second.
    this->reader.calls.clear();
    auto cache = this->Make(capacity);
    EXPECT_EQ(cache->GetItem(1)->index, 1);
    EXPECT_EQ(cache->GetItem(1)->index, 1);
    EXPECT_EQ(cache->Cached(), 0);
    EXPECT_EQ(this->reader.calls.size(), 2u);
  }
}

TYPED_TEST(ItemCacheTest, ClearEmptiesTheCache) {
  auto cache = this->Make(3);
  cache->GetItem(1);
  cache->GetItem(2);
  cache->Clear();
  EXPECT_EQ(cache->Cached(), 0);
  cache->GetItem(1);
  EXPECT_EQ(this->reader.calls, (std::vector<std::int32_t>{1, 2, 1}));
}

TYPED_TEST(ItemCacheTest, MissingReaderIsRefused) {
  EXPECT_THROW(TypeParam(2, nullptr), ArgumentNullException);
}

// Many threads missing at once never push the cache past its capacity, and every answer
// belongs to the index asked for.
TEST(ConcurrentItemCacheTest, StaysWithinCapacityUnderConcurrentMisses) {
  constexpr std::int32_t kCapacity = 4;
  std::atomic<int> reads{0};
  ConcurrentItemCache<Item> cache(kCapacity, [&reads](std::int32_t index) {
    reads.fetch_add(1);
    return std::make_shared<Item>(Item{index, 0});
  });
  cache.SetCloneItems(true);
  std::atomic<bool> done{false};
  std::atomic<int> worst{0};
  std::atomic<int> wrong{0};
  {
    std::jthread watcher([&] {
      while (!done.load()) {
        const int cached = cache.Cached();
        int seen = worst.load();
        // Keeps the largest size seen. A failed exchange reloads seen, so the loop ends once
        // cached is no longer greater.
        while (cached > seen && !worst.compare_exchange_weak(seen, cached)) {
        }
      }
    });
    std::vector<std::jthread> users;
    for (int t = 0; t < 8; ++t) {
      users.emplace_back([&cache, &wrong, t] {
        std::mt19937 random(static_cast<unsigned>(t));
        // Ten indexes compete for four places, so misses and evictions go on throughout the run.
        std::uniform_int_distribution<std::int32_t> index(0, 9);
        for (int i = 0; i < 3000; ++i) {
          const std::int32_t wanted = index(random);
          auto item = cache.GetItem(wanted);
          if (!item || item->index != wanted) wrong.fetch_add(1);
          if (i % 500 == 0) cache.Clear();
        }
      });
    }
    // The users must finish before done is set, so that the watcher samples during their whole
    // run. Setting done must come before the block ends, because the watcher's destructor joins it
    // and its loop would otherwise never stop.
    users.clear();  // joins
    done.store(true);
  }
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(worst.load(), kCapacity);
  EXPECT_LE(cache.Cached(), kCapacity);
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
