/*
 * Lends byte arrays and takes them back, handing ownership over by move in both directions. A spin
 * lock guards the list, and new arrays are allocated outside it to keep the locked section short.
 */
#include "container/io/ByteArrayBufferPool.h"

#include <mutex>
#include <thread>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo {

void ByteArrayBufferPool::SpinLock::lock() noexcept {
  // Waiting threads spin on a plain read and retry the exchange only once the flag looks clear,
  // which spares the cache line.
  while (flag_.test_and_set(std::memory_order_acquire)) {
    while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
}

ByteArrayBufferPool::ByteArrayBufferPool(std::int32_t limit) : poolLimit_(limit) {}

std::vector<std::uint8_t> ByteArrayBufferPool::Rent(std::int32_t size) {
  if (size < 0) {
    Facade::Interfaces::ReaderErrors::ThrowNegativeCount("size", size);
  }
  {
    std::lock_guard<SpinLock> hold(spinLock_);
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
      // The first fit wins, not the best one, so a request for 10 bytes may take an array of 1000.
      if (it->size() >= static_cast<std::size_t>(size)) {
        std::vector<std::uint8_t> found = std::move(*it);
        pool_.erase(it);
        return found;
      }
    }
  }
  allocationsSinceClear_.fetch_add(1, std::memory_order_relaxed);
  return std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
}

std::int32_t ByteArrayBufferPool::Allocations() const {
  std::lock_guard<SpinLock> hold(spinLock_);
  return allocationsSinceClear_.load(std::memory_order_relaxed);
}

void ByteArrayBufferPool::Clear() {
  std::lock_guard<SpinLock> hold(spinLock_);
  pool_.clear();
  allocationsSinceClear_.store(0, std::memory_order_relaxed);
}

void ByteArrayBufferPool::Release(std::vector<std::uint8_t> data) {
  std::lock_guard<SpinLock> hold(spinLock_);
  // Released arrays go to the front, so Rent looks at the latest one first.
  if (static_cast<std::int64_t>(pool_.size()) < poolLimit_) {
    pool_.push_front(std::move(data));
    return;
  }
  auto shortest = pool_.end();
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    if (shortest == pool_.end() || it->size() < shortest->size()) shortest = it;
  }
  // With a limit of 0 the list is empty, no shortest array exists and the data is dropped.
  if (shortest != pool_.end() && shortest->size() < data.size()) {
    pool_.erase(shortest);
    pool_.push_front(std::move(data));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo
