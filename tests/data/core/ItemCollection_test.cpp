/*
 * Checks ItemCollection through the notifications it raises, then Comparer and EventListeners on
 * their own. Most collection tests use Record, which is compared by value, and some attach a
 * Journal that turns each notification into a line of text, so that one comparison checks content,
 * number and order. Notifying stands in for items that raise property changes themselves, to show
 * that a collection passes these on just as long as it holds the item.
 */
#include "data/core/ItemCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/core/Comparer.h"
#include "data/core/EventListeners.h"
#include "data/core/TrackedDataObject.h"

namespace VelmorPexton::Corvane::Data {
namespace {

struct Record {
  int value = 0;
  friend bool operator==(const Record&, const Record&) = default;
};
using Records = ItemCollection<Record>;

// Each call makes a new object, so two results with the same value are equal as records but differ
// as pointers.
std::shared_ptr<Record> R(int value) { return std::make_shared<Record>(Record{value}); }

// A record that notifies its property changes.
class Notifying : public TrackedDataObject {
 public:
  void Touch(std::string_view name) { SignalChanged(name); }
  // Lets a test see whether a collection still has a subscription on this item.
  bool Listened() const { return HasPropertyChange(); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool) const override { return other == this; }
};

// Records every notification of a collection as text.
struct Journal {
  // The callbacks keep this and a reference to the collection, and nothing here unsubscribes them.
  // A Journal must therefore stay where it is, and its collection must not be changed after it is
  // gone.
  explicit Journal(Records& records) {
    records.ItemAdded().Subscribe(
        [this](const Records::Item& item) { lines.push_back("added " + std::to_string(item->value)); });
    records.ItemRemoved().Subscribe(
        [this](const Records::Item& item) { lines.push_back("removed " + std::to_string(item->value)); });
    records.ItemsCleared().Subscribe([this, &records](const Records& sender) {
      lines.push_back(&sender == &records ? "cleared" : "cleared by a stranger");
    });
    records.PropertyChanged().Subscribe([this, &records](const ICorvaneDataObject* sender, std::string_view name) {
      // The sender's address separates the collection's own change from one passed on for an item.
      lines.push_back((sender == &records ? "changed " : "item changed ") + std::string(name));
    });
  }
  std::vector<std::string> lines;
};

TEST(ItemCollectionTest, ListChangesRaiseTheirEventsAndMarkTheCollection) {
  Records records;
  Journal journal(records);
  EXPECT_FALSE(records.HasCollectionChanged());
  records.Add(R(1));
  records.Insert(0, R(2));
  records.RemoveAt(1);
  records.Clear();
  // The list goes from 1 to 2, 1, then to 2, then to empty. Clear gives a single "cleared" and no
  // "removed 2", and each list event comes before its property change.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"added 1", "changed ItemCollection", "added 2",
                                                     "changed ItemCollection", "removed 1",
                                                     "changed ItemCollection", "cleared", "changed ItemCollection"}));
  EXPECT_TRUE(records.HasCollectionChanged());
  records.ClearHasChangedStatus();
  EXPECT_FALSE(records.HasCollectionChanged());
  // The collection is empty here, so there is no index 0 to remove, and inserting at 1 would leave
  // a gap.
  EXPECT_THROW(records.RemoveAt(0), ArgumentOutOfRangeException);
  EXPECT_THROW(records.Insert(1, R(3)), ArgumentOutOfRangeException);
}

TEST(ItemCollectionTest, SortClearsOnceAndAddsEachItemBack) {
  Records records;
  records.AddRange({R(3), R(1), R(2)});
  // AddRange has marked the collection. Resetting the mark, and attaching the journal only
  // afterwards, leaves just the effects of Sort to be checked.
  records.ClearHasChangedStatus();
  Journal journal(records);
  // A negative result puts a first, so 3, 1, 2 becomes 1, 2, 3. The subtraction is fine for such
  // small values but could overflow for ints far apart.
  records.Sort([](const Records::Item& a, const Records::Item& b) { return a->value - b->value; });
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"cleared", "changed ItemCollection", "added 1",
                                                     "changed ItemCollection", "added 2", "changed ItemCollection",
                                                     "added 3", "changed ItemCollection"}));
  EXPECT_TRUE(records.HasCollectionChanged());
}

TEST(ItemCollectionTest, SortSurvivesAnInconsistentComparison) {
  Records records;
  for (int i = 0; i < 100; ++i) records.Add(R(i));
  // This claims that each item comes before every other, which breaks the ordering std::sort
  // requires and would make its behaviour undefined. No particular order is expected, only that no
  // item is lost.
  records.Sort([](const Records::Item&, const Records::Item&) { return -1; });
  EXPECT_EQ(records.Count(), 100u);
}

TEST(ItemCollectionTest, EqualityIsByPositionAndItemValue) {
  Records a, b, c, shorter;
  a.AddRange({R(1), R(2)});
  b.AddRange({R(1), R(2)});  // equal values, other objects
  c.AddRange({R(2), R(1)});
  shorter.Add(R(1));
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a.DeepEquals(&b));
  EXPECT_FALSE(a.Equals(c));
  EXPECT_FALSE(a.Equals(shorter));
  EXPECT_FALSE(a.DeepEquals(nullptr));
  // Equal collections may have different hashes, so differing hashes do not prove that the
  // contents differ.
  EXPECT_NE(a.GetHashCode(), b.GetHashCode());
}

TEST(ItemCollectionTest, CloneSharesItemsAndIsMarkedChanged) {
  Records records;
  records.AddRange({R(1), R(2)});
  auto copy = records.Clone();
  ASSERT_EQ(copy->Count(), 2u);
  // Compares pointers: the copy has its own list but holds the same item objects, so a change to
  // an item shows in both.
  EXPECT_EQ((*copy)[0], records[0]);
  EXPECT_TRUE(copy->HasCollectionChanged());
  copy->Add(R(3));
  EXPECT_EQ(records.Count(), 2u);
  records.AddRange({records[0], records[1]});  // from its own items
  EXPECT_EQ(records.Count(), 4u);
}

TEST(ItemCollectionTest, HeldItemsPassOnTheirPropertyChanges) {
  auto item = std::make_shared<Notifying>();
  // Declared outside the block, like item, because the callback refers to both and the collection
  // must not outlive them.
  std::vector<std::string> seen;
  {
    ItemCollection<Notifying> items;
    items.PropertyChanged().Subscribe([&](const ICorvaneDataObject* sender, std::string_view name) {
      seen.push_back((sender == item.get() ? "item " : "collection ") + std::string(name));
    });
    items.Add(item);
    items.ClearHasChangedStatus();
    item->Touch("Width");
    EXPECT_FALSE(items.HasCollectionChanged());  // an item's change is not a list change
    items.Add(item);
    item->Touch("Height");  // held twice: passed on twice
    items.RemoveAt(0);
    // Each removal ends one of the two subscriptions, so after this one "Depth" reaches nobody.
    items.RemoveAt(0);
    item->Touch("Depth");  // no longer held
    // Held again on purpose, so that the collection is destroyed while still subscribed to the
    // item.
    items.Add(item);
  }
  EXPECT_FALSE(item->Listened());  // the destroyed collection let go
  item->Touch("Mass");
  EXPECT_EQ(seen, (std::vector<std::string>{"collection ItemCollection", "item Width", "collection ItemCollection",
                                            "item Height", "item Height", "collection ItemCollection",
                                            "collection ItemCollection", "collection ItemCollection"}));
}

TEST(ComparerTest, SameObjectComparesEqualWithoutTheFunction) {
  int calls = 0;
  Comparer<Record> comparer([&calls](const std::shared_ptr<Record>& a, const std::shared_ptr<Record>& b) {
    ++calls;
    return a->value - b->value;
  });
  auto one = R(1);
  EXPECT_EQ(comparer.Compare(one, one), 0);
  // The function dereferences both arguments, so two nulls must be settled before it is called.
  EXPECT_EQ(comparer.Compare(nullptr, nullptr), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_LT(comparer.Compare(one, R(5)), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(Comparer<Record>(nullptr), ArgumentNullException);
}

TEST(EventListenersTest, RaisingCallsTheListWithWhichItBegan) {
  EventListeners<int> event;
  std::vector<std::string> calls;
  // Declared before the first subscriber, which captures it by reference, and filled in before
  // Raise runs that subscriber.
  EventListeners<int>::Token second = 0;
  event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Unsubscribe(second);
    event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
  event.Raise(1);
  // The first callback removes "second" and adds "late" during the raise, yet "second" still runs
  // and "late" does not. Changes to the list count from the next raise on.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  // The token was already removed during the raise, so there is nothing left to remove.
  EXPECT_FALSE(event.Unsubscribe(second));
}

TEST(EventListenersTest, ConcurrentSubscriptionsAreAllKept) {
  EventListeners<> event;
  std::atomic<int> calls{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
          const auto token = event.Subscribe([&calls] { calls.fetch_add(1); });
          // Odd rounds take their subscription back, so each thread leaves 100 of its 200 behind.
          if (i % 2 == 1) event.Unsubscribe(token);
          event.Raise();
        }
      });
    }
  }
  // The threads were joined at the end of the block. Their own raises also counted, so the counter
  // restarts before the one raise that is measured, which must reach 8 * 100 = 800 listeners.
  calls = 0;
  event.Raise();
  EXPECT_EQ(calls.load(), 8 * 100);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
