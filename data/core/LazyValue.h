#pragma once
// A value produced on first request, exactly once even when several threads ask at the same
// time: a thread that asks while the producer runs waits and receives the same result. Objects
// that copy a deferred value share one LazyValue (through shared_ptr), so the work is done once
// for all of them. A producer that throws leaves the value unproduced; the next request retries.
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Data {

template <class T>
class LazyValue {
 public:
  explicit LazyValue(std::function<T()> producer) : producer_(std::move(producer)) {}
  LazyValue(const LazyValue&) = delete;
  LazyValue& operator=(const LazyValue&) = delete;

  const T& Value() {
    // Once produced, a read is one acquire load: no lock, and no system call for a first use
    // (a once-flag wakes its waiters through the kernel even when there are none).
    if (!produced_.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!produced_.load(std::memory_order_relaxed)) {
        value_ = producer_ ? producer_() : T{};
        producer_ = nullptr;
        produced_.store(true, std::memory_order_release);
      }
    }
    return value_;
  }

 private:
  std::atomic<bool> produced_{false};
  std::mutex mutex_;
  std::function<T()> producer_;
  T value_{};
};

}  // namespace VelmorPexton::Corvane::Data
