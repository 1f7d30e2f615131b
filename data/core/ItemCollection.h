#pragma once
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/core/Comparer.h"
#include "data/core/CorvaneDataObject.h"
#include "data/core/EventListeners.h"
#include "base/Exceptions.h"
#include "data/core/TrackedDataObject.h"

namespace VelmorPexton::Corvane::Data {

namespace ItemCollectionDetail {

// An item that tells listeners which of its properties changed (a tracked data object).
template <typename T>
concept NotifyingItem = requires(T& item, TrackedDataObject::PropertyChangedHandler handler,
                                 TrackedDataObject::SubscriptionId id) {
  { item.SubscribePropertyChanged(handler) } -> std::convertible_to<TrackedDataObject::SubscriptionId>;
  item.UnsubscribePropertyChanged(id);
};

// Two items are equal by the items' own equality: a data object's field-by-field Equals, else
// operator==, else identity. Two missing items are equal.
template <typename T>
bool ItemsEqual(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (a.get() == b.get()) return true;
  if (!a || !b) return false;
  if constexpr (requires {
                  { a->Equals(static_cast<const ICorvaneDataObject*>(b.get())) } -> std::convertible_to<bool>;
                }) {
    return a->Equals(static_cast<const ICorvaneDataObject*>(b.get()));
  } else if constexpr (requires {
                         { *a == *b } -> std::convertible_to<bool>;
                       }) {
    return *a == *b;
  } else {
    return false;
  }
}

}  // namespace ItemCollectionDetail

// A list of records that tells listeners when items are added, removed or cleared and
// remembers that it changed. Items are shared; a missing (null) item may be held. Items that
// notify property changes have them passed on as the collection's PropertyChanged (with the
// item as sender) while they are held. For one thread at a time; subscribing is safe from
// any thread.
template <typename T>
class ItemCollection : public ICorvaneDataObject {
 public:
  using Item = std::shared_ptr<T>;
  // The property name of every change of the list itself.
  static constexpr const char* CollectionPropertyName = "ItemCollection";

  ItemCollection() = default;
  ItemCollection(const ItemCollection&) = delete;
  ItemCollection& operator=(const ItemCollection&) = delete;
  ~ItemCollection() override {
    for (std::size_t i = 0; i < items_.size(); ++i) Detach(i);
  }

  // Raised after an item is inserted or removed, with the item as sender.
  EventListeners<const Item&>& ItemAdded() noexcept { return itemAdded_; }
  EventListeners<const Item&>& ItemRemoved() noexcept { return itemRemoved_; }
  // Raised after the list is cleared, with the collection as sender.
  EventListeners<const ItemCollection&>& ItemsCleared() noexcept { return itemsCleared_; }
  // Raised on every change: (sender, property name). The sender is this collection (with the
  // property name "ItemCollection" for list changes) or a held item whose property changed.
  EventListeners<const ICorvaneDataObject*, std::string_view>& PropertyChanged() noexcept { return propertyChanged_; }

  std::size_t Count() const noexcept { return items_.size(); }
  const Item& operator[](std::size_t index) const { return items_[index]; }
  const Item& At(std::size_t index) const {
    if (index >= items_.size()) throw ArgumentOutOfRangeException("index");
    return items_[index];
  }
  typename std::vector<Item>::const_iterator begin() const noexcept { return items_.begin(); }
  typename std::vector<Item>::const_iterator end() const noexcept { return items_.end(); }

  void Add(Item item) { InsertItem(items_.size(), std::move(item)); }
  void Insert(std::size_t index, Item item) {
    if (index > items_.size()) throw ArgumentOutOfRangeException("index");
    InsertItem(index, std::move(item));
  }
  void RemoveAt(std::size_t index) {
    if (index >= items_.size()) throw ArgumentOutOfRangeException("index");
    RemoveItem(index);
  }
  // Removes the first item equal to the given one; false when there is none.
  bool Remove(const Item& item) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (ItemCollectionDetail::ItemsEqual(items_[i], item)) {
        RemoveItem(i);
        return true;
      }
    }
    return false;
  }
  void Clear() { ClearItems(); }

  // Adds each item in order.
  void AddRange(const std::vector<Item>& items) {
    const std::vector<Item> adding = items;  // the source may be this collection's own items
    for (const auto& item : adding) Add(item);
  }

  // Sorts with the comparer (no stability promised): the collection is cleared, then the
  // sorted items are added back, raising ItemsCleared once and ItemAdded per item.
  void Sort(const Comparer<T>& comparer) {
    std::vector<Item> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&comparer](const Item& a, const Item& b) { return comparer.Compare(a, b) < 0; });
    Clear();
    AddRange(sorted);
  }
  void Sort(typename Comparer<T>::Comparison comparison) { Sort(Comparer<T>(std::move(comparison))); }

  bool HasCollectionChanged() const noexcept { return collectionChanged_; }
  void ClearHasChangedStatus() noexcept { collectionChanged_ = false; }

  void SignalChanged(std::string_view propertyName) { SignalChanged(this, propertyName); }
  // Marks the collection changed when the sender is the collection itself, then notifies.
  virtual void SignalChanged(const ICorvaneDataObject* sender, std::string_view propertyName) {
    if (sender == this) collectionChanged_ = true;
    if (propertyChanged_.HasListeners()) propertyChanged_.Raise(sender, propertyName);
  }

  // A new collection holding the same items (shallow), added one by one, so its changed flag
  // is set. A derived collection overrides this to keep its own type.
  virtual std::shared_ptr<ItemCollection> Clone() const {
    auto copy = std::make_shared<ItemCollection>();
    copy->AddRange(items_);
    return copy;
  }

  // Same type, same count and equal items at every position.
  bool Equals(const ItemCollection& other) const {
    if (typeid(*this) != typeid(other) || items_.size() != other.items_.size()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!ItemCollectionDetail::ItemsEqual(items_[i], other.items_[i])) return false;
    }
    return true;
  }
  bool DeepEquals(const ICorvaneDataObject* valueToCompare) const override {
    const auto* other = dynamic_cast<const ItemCollection*>(valueToCompare);
    return other != nullptr && Equals(*other);
  }
  void PerformDefaultSettings() override {}
  // Identity hash.
  std::size_t GetHashCode() const noexcept { return std::hash<const void*>{}(this); }

 protected:
  // The hooks every change goes through.
  virtual void InsertItem(std::size_t index, Item item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(index), 0);
    collectionChanged_ = true;
    Attach(index);
    itemAdded_.Raise(item);
    SignalChanged(CollectionPropertyName);
  }
  virtual void RemoveItem(std::size_t index) {
    Item item = items_[index];
    Detach(index);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(index));
    collectionChanged_ = true;
    itemRemoved_.Raise(item);
    SignalChanged(CollectionPropertyName);
  }
  virtual void ClearItems() {
    for (std::size_t i = 0; i < items_.size(); ++i) Detach(i);
    items_.clear();
    tokens_.clear();
    collectionChanged_ = true;
    itemsCleared_.Raise(*this);
    SignalChanged(CollectionPropertyName);
  }

 private:
  void Attach(std::size_t index) {
    if constexpr (ItemCollectionDetail::NotifyingItem<T>) {
      if (items_[index]) {
        tokens_[index] = items_[index]->SubscribePropertyChanged(
            [this](const ICorvaneDataObject* sender, std::string_view name) { SignalChanged(sender, name); });
      }
    }
  }
  void Detach(std::size_t index) {
    if constexpr (ItemCollectionDetail::NotifyingItem<T>) {
      if (items_[index] && tokens_[index] != 0) items_[index]->UnsubscribePropertyChanged(tokens_[index]);
    }
    tokens_[index] = 0;
  }

  std::vector<Item> items_;
  // The subscription to each notifying item, parallel to items_ (0: none).
  std::vector<std::uint64_t> tokens_;
  EventListeners<const Item&> itemAdded_;
  EventListeners<const Item&> itemRemoved_;
  EventListeners<const ItemCollection&> itemsCleared_;
  bool collectionChanged_ = false;
  EventListeners<const ICorvaneDataObject*, std::string_view> propertyChanged_;
};

}  // namespace VelmorPexton::Corvane::Data
