#pragma once
// A value produced on first request, exactly once even when several threads ask at the same
// time: a thread that asks while the producer runs waits and receives the same result. Objects
// that copy a deferred value share one LazyValue (through shared_ptr), so the work is done once
// for all of them. A producer that throws leaves the value unproduced; the next request retries.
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
    std::call_once(once_, [this] {
      value_ = producer_ ? producer_() : T{};
      producer_ = nullptr;
    });
    return value_;
  }

 private:
  std::once_flag once_;
  std::function<T()> producer_;
  T value_{};
};

}  // namespace VelmorPexton::Corvane::Data
