#pragma once
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data {

namespace CacheDetail {

// A copy made by the item's own clone operation, or by its copy constructor when it has none.
template <typename T>
std::shared_ptr<T> CloneItem(const T& item) {
  if constexpr (requires { { item.Clone() } -> std::convertible_to<std::shared_ptr<T>>; }) {
    return item.Clone();
  } else if constexpr (requires { { item.Clone() } -> std::convertible_to<T>; }) {
    return std::make_shared<T>(item.Clone());
  } else if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
    return std::make_shared<T>(item);
  } else {
    throw NotSupportedException("The cached items cannot be copied.");
  }
}

template <typename T>
class QueueItem {
 public:
  QueueItem() = default;
  QueueItem(std::int32_t index, std::shared_ptr<T> value) : index_(index), value_(std::move(value)) {}
  std::int32_t Index() const noexcept { return index_; }
  void SetIndex(std::int32_t value) noexcept { index_ = value; }
  const std::shared_ptr<T>& Value() const noexcept { return value_; }
  void SetValue(std::shared_ptr<T> value) { value_ = std::move(value); }

 private:
  std::int32_t index_ = 0;
  std::shared_ptr<T> value_;
};

}  // namespace CacheDetail

// Keeps the last few items read by an integer index so that repeated requests for one index
// do not reread the file. Eviction is first-in-first-out: a hit does not move its entry.
// For one thread at a time; ConcurrentItemCache is the shared twin.
template <typename T>
class ItemCache {
 public:
  using QueueItem = CacheDetail::QueueItem<T>;
  // Reads the item of an index on a miss; a null result means the item does not exist.
  using ItemReader = std::function<std::shared_ptr<T>(std::int32_t index)>;

  // A capacity below 1 caches nothing: every request goes to the reader.
  ItemCache(std::int32_t capacity, ItemReader reader) : cacheLimit_(capacity), reader_(std::move(reader)) {
    if (!reader_) throw ArgumentNullException("reader");
  }

  // The item of the index, or null when the reader has none (which is not cached).
  std::shared_ptr<T> GetItem(std::int32_t index) {
    for (const auto& entry : itemCache_) {
      if (entry.Index() == index) return cloneItems_ ? CacheDetail::CloneItem(*entry.Value()) : entry.Value();
    }
    std::shared_ptr<T> value = reader_(index);
    if (!value || cacheLimit_ < 1) return value;
    while (itemCache_.size() >= static_cast<std::size_t>(cacheLimit_)) itemCache_.pop_front();
    itemCache_.emplace_back(index, cloneItems_ ? CacheDetail::CloneItem(*value) : value);
    return value;
  }

  std::int32_t Cached() const noexcept { return static_cast<std::int32_t>(itemCache_.size()); }
  std::int32_t Capacity() const noexcept { return cacheLimit_; }
  // Store and hand out copies instead of the items themselves.
  bool CloneItems() const noexcept { return cloneItems_; }
  void SetCloneItems(bool value) noexcept { cloneItems_ = value; }
  void Clear() noexcept { itemCache_.clear(); }

 private:
  std::int32_t cacheLimit_;
  std::deque<QueueItem> itemCache_;
  ItemReader reader_;
  bool cloneItems_ = false;
};

}  // namespace VelmorPexton::Corvane::Data
