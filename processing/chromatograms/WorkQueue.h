#pragma once
// The bounded first-in first-out hand-over between the producer and the consumers of a
// chromatogram generation. Neither side can wait forever on it: every wait is bounded by its
// caller, and a take ends once adding is complete and the queue is empty. A failing list does
// not empty it: the lists already queued are still worked off.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

template <class T>
class WorkQueue {
 public:
  explicit WorkQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // Adds when there is room within `wait`; false when full.
  bool TryAdd(T& item, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    notFull_.wait_for(lock, wait, [&] { return items_.size() < capacity_; });
    if (items_.size() >= capacity_) return false;
    items_.push_back(std::move(item));
    notEmpty_.notify_one();
    return true;
  }
  // Takes the oldest list, waiting at most `wait` for one.
  std::optional<T> TryTake(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    std::unique_lock lock(mutex_);
    notEmpty_.wait_for(lock, wait, [&] { return completed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    notFull_.notify_one();
    return item;
  }
  void CompleteAdding() {
    std::lock_guard lock(mutex_);
    completed_ = true;
    notEmpty_.notify_all();
  }
  // Complete for adding and empty.
  bool IsCompleted() const {
    std::lock_guard lock(mutex_);
    return completed_ && items_.empty();
  }
  bool IsAddingCompleted() const {
    std::lock_guard lock(mutex_);
    return completed_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable notEmpty_, notFull_;
  std::deque<T> items_;
  std::size_t capacity_;
  bool completed_ = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
