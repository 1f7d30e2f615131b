#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/ItemCache.h"

namespace VelmorPexton::Corvane::Data {

// ItemCache for use from several threads. Lookups walk an immutable snapshot of the queue
// and never wait for a reader; a miss reads outside any lock, then publishes a new snapshot
// with the oldest entries dropped to make room, so the cache never holds more than its
// capacity, also when several threads miss at once. Two threads missing the same index both
// read it; lookups answer the first match. The lock guards only the swap of the snapshot.
template <typename T>
class ConcurrentItemCache {
 public:
  using QueueItem = CacheDetail::QueueItem<T>;
  using ItemReader = std::function<std::shared_ptr<T>(std::int32_t index)>;

  // A capacity below 1 caches nothing: every request goes to the reader.
  ConcurrentItemCache(std::int32_t capacity, ItemReader reader)
      : cacheLimit_(capacity), itemCache_(std::make_shared<const Queue>()), reader_(std::move(reader)) {
    if (!reader_) throw ArgumentNullException("reader");
  }

  std::shared_ptr<T> GetItem(std::int32_t index) {
    const bool clone = cloneItems_.load(std::memory_order_relaxed);
    const std::shared_ptr<const Queue> snapshot = Snapshot();
    for (const auto& entry : *snapshot) {
      if (entry.Index() == index) return clone ? CacheDetail::CloneItem(*entry.Value()) : entry.Value();
    }
    std::shared_ptr<T> value = reader_(index);
    if (!value || cacheLimit_ < 1) return value;
    QueueItem added(index, clone ? CacheDetail::CloneItem(*value) : value);
    const auto limit = static_cast<std::size_t>(cacheLimit_);
    std::shared_ptr<const Queue> replaced;  // released after the lock, with any evicted items
    {
      std::lock_guard lock(mutex_);
      const std::size_t keep = std::min(itemCache_->size(), limit - 1);
      auto next = std::make_shared<Queue>();
      next->reserve(keep + 1);
      next->insert(next->end(), itemCache_->end() - static_cast<std::ptrdiff_t>(keep), itemCache_->end());
      next->push_back(std::move(added));
      replaced = std::exchange(itemCache_, std::move(next));
    }
    return value;
  }

  std::int32_t Cached() const { return static_cast<std::int32_t>(Snapshot()->size()); }
  std::int32_t Capacity() const noexcept { return cacheLimit_; }
  bool CloneItems() const noexcept { return cloneItems_.load(std::memory_order_relaxed); }
  void SetCloneItems(bool value) noexcept { cloneItems_.store(value, std::memory_order_relaxed); }
  void Clear() {
    std::shared_ptr<const Queue> replaced = std::make_shared<const Queue>();
    std::lock_guard lock(mutex_);
    itemCache_.swap(replaced);
  }

 private:
  using Queue = std::vector<QueueItem>;

  std::shared_ptr<const Queue> Snapshot() const {
    std::lock_guard lock(mutex_);
    return itemCache_;
  }

  const std::int32_t cacheLimit_;
  // Oldest entry first.
  std::shared_ptr<const Queue> itemCache_;
  mutable std::mutex mutex_;
  const ItemReader reader_;
  std::atomic<bool> cloneItems_{false};
};

}  // namespace VelmorPexton::Corvane::Data
