// The object many threads read without a lock while another replaces it: every read sees one
// whole object that stays alive until the read ends, and every replaced object is let go once
// no read holds it. scripts/tsan.sh runs these under ThreadSanitizer.
#include "devices/access/PublishedPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Readers::PublishedPointer;

std::atomic<int> liveObjects{0};

// A replaced object read after it was let go shows a cleared stamp (and fails under the
// sanitizers).
struct Stamped {
  explicit Stamped(int value) : Value(value), Check(~value) { ++liveObjects; }
  ~Stamped() {
    Check = Value;
    --liveObjects;
  }
  Stamped(const Stamped&) = delete;
  Stamped& operator=(const Stamped&) = delete;
  bool Whole() const { return Check == ~Value; }
  int Value;
  int Check;
};

TEST(PublishedPointerTest, TwelveReadersSeeWholeObjectsWhileAnotherThreadReplacesThem) {
  ASSERT_EQ(liveObjects.load(), 0);
  {
    PublishedPointer<Stamped> published(std::make_shared<const Stamped>(0));
    std::atomic<bool> replacing{true};
    std::atomic<int> broken{0};
    std::atomic<int> backwards{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 12; ++t) {
      readers.emplace_back([&] {
        int last = 0;
        for (int round = 0; round < 20000; ++round) {
          const auto outer = published.Read();
          // A read nested in another holds its own object, a later one or the same.
          const auto inner = published.Read();
          if (!outer->Whole() || !inner->Whole()) ++broken;
          if (outer->Value < last || inner->Value < outer->Value) ++backwards;
          last = inner->Value;
          std::this_thread::yield();
          if (!outer->Whole() || !inner->Whole()) ++broken;
        }
      });
    }
    std::thread replacer([&] {
      for (int k = 1; replacing.load(); ++k) published.Replace(std::make_shared<const Stamped>(k));
    });
    for (auto& reader : readers) reader.join();
    replacing = false;
    replacer.join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
    // Each replaced object went with the last read of it: only the current one is left.
    EXPECT_EQ(liveObjects.load(), 1);
  }
  EXPECT_EQ(liveObjects.load(), 0);
}

// A replaced object that a read holds is let go when that read ends, also when the read ends
// on another thread's watch (the replacing thread has gone by then); reads nested deeper than
// the thread's announcement places hold theirs through a reference.
TEST(PublishedPointerTest, AReplacedObjectGoesWithTheLastReadOfIt) {
  ASSERT_EQ(liveObjects.load(), 0);
  {
    PublishedPointer<Stamped> published(std::make_shared<const Stamped>(0));
    std::vector<std::optional<PublishedPointer<Stamped>::Ref>> held(20);
    for (int k = 0; k < 20; ++k) {
      held[static_cast<std::size_t>(k)].emplace(published.Read());
      std::thread([&, k] { published.Replace(std::make_shared<const Stamped>(k + 1)); }).join();
    }
    // Twenty held, one current.
    EXPECT_EQ(liveObjects.load(), 21);
    for (int k = 0; k < 20; ++k) {
      const auto& ref = *held[static_cast<std::size_t>(k)];
      EXPECT_TRUE(ref->Whole());
      EXPECT_EQ(ref->Value, k);
    }
    EXPECT_EQ(published.Read()->Value, 20);
    // Let go in an order other than the one they were read in.
    for (int k = 19; k >= 10; --k) held[static_cast<std::size_t>(k)].reset();
    EXPECT_EQ(liveObjects.load(), 11);
    for (int k = 0; k < 10; ++k) held[static_cast<std::size_t>(k)].reset();
    EXPECT_EQ(liveObjects.load(), 1);
    // Moving a read hands its hold on; the moved-from one lets nothing go.
    auto first = published.Read();
    published.Replace(std::make_shared<const Stamped>(21));
    {
      auto moved = std::move(first);
      EXPECT_EQ(liveObjects.load(), 2);
      EXPECT_EQ(moved->Value, 20);
    }
    EXPECT_EQ(liveObjects.load(), 1);
  }
  EXPECT_EQ(liveObjects.load(), 0);
}

// Threads that end give their announcement places to the threads made after them, and reads
// nested deeper than the places hold a reference instead, both while another thread replaces
// the object: a place taken over must not keep an object of the ended thread, nor may a new
// thread's announcement be missed because the place was an old one.
TEST(PublishedPointerTest, ThreadsMadeAfterOthersEndedReadSafelyThroughTheirPlaces) {
  ASSERT_EQ(liveObjects.load(), 0);
  {
    PublishedPointer<Stamped> published(std::make_shared<const Stamped>(0));
    std::atomic<bool> replacing{true};
    std::atomic<int> broken{0};
    std::thread replacer([&] {
      for (int k = 1; replacing.load(); ++k) published.Replace(std::make_shared<const Stamped>(k));
    });
    for (int wave = 0; wave < 8; ++wave) {
      std::vector<std::thread> readers;
      for (int t = 0; t < 6; ++t) {
        readers.emplace_back([&, t] {
          for (int round = 0; round < 100; ++round) {
            // From a single read to more than the places hold, let go in another order.
            std::vector<std::optional<PublishedPointer<Stamped>::Ref>> held(
                static_cast<std::size_t>(1 + (round + t) % 12));
            for (auto& ref : held) ref.emplace(published.Read());
            for (std::size_t k = 0; k < held.size(); k += 2) held[k].reset();
            std::this_thread::yield();
            for (const auto& ref : held) {
              if (ref && !(*ref)->Whole()) ++broken;
            }
          }
        });
      }
      for (auto& reader : readers) reader.join();
    }
    replacing = false;
    replacer.join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_EQ(liveObjects.load(), 1);
  }
  EXPECT_EQ(liveObjects.load(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
