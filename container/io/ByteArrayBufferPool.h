#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

#include "container/io/IBufferPool.h"

namespace VelmorPexton::Corvane::Mirevo {

// Keeps a few byte arrays for callers that read many same-sized blocks, so that a tight read
// loop does not allocate a block each time. A rented array may be longer than asked for and
// holds whatever its last user left in it.
class ByteArrayBufferPool : public Facade::Interfaces::IBufferPool {
 public:
  explicit ByteArrayBufferPool(std::int32_t limit = 20);

  // The first kept array of at least `size` bytes, or a new zero-filled one of exactly `size`.
  std::vector<std::uint8_t> Rent(std::int32_t size) override;
  // How many arrays Rent had to make since the pool was made or last cleared.
  std::int32_t Allocations() const;
  void Clear();
  // Keeps the array while the pool has room; when full, it replaces the shortest kept array if
  // that one is shorter, else it is dropped.
  void Release(std::vector<std::uint8_t> data) override;

 private:
  // The work under the lock is a walk of at most the limit's entries.
  class SpinLock {
   public:
    void lock() noexcept;
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag flag_;
  };

  std::int32_t poolLimit_;
  std::list<std::vector<std::uint8_t>> pool_;
  mutable SpinLock spinLock_;
  std::atomic<std::int32_t> allocationsSinceClear_{0};
};

}  // namespace VelmorPexton::Corvane::Mirevo
