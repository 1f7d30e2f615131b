#pragma once
// A value computed on first use by exactly one thread while concurrent first users wait. A
// failing build leaves the value unbuilt (the failure reaches the caller that asked), so a
// later use tries again. Unlike std::call_once it is safe to throw from the build.
#include <atomic>
#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

template <class T>
class BuiltOnce {
 public:
  BuiltOnce() = default;
  BuiltOnce(const BuiltOnce&) = delete;
  BuiltOnce& operator=(const BuiltOnce&) = delete;

  template <class Build>
  const T& Get(Build&& build) {
    if (built_.load(std::memory_order_acquire)) return value_;
    std::lock_guard<std::mutex> guard(lock_);
    if (!built_.load(std::memory_order_relaxed)) {
      value_ = std::forward<Build>(build)();
      built_.store(true, std::memory_order_release);
    }
    return value_;
  }
  bool IsBuilt() const noexcept { return built_.load(std::memory_order_acquire); }
  // The built value; only after IsBuilt() answered true.
  const T& Value() const noexcept { return value_; }

 private:
  std::mutex lock_;
  std::atomic<bool> built_{false};
  T value_{};
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
