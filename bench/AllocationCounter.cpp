// Replaces the global operator new and delete of the benchmark binary with counting ones.
//
// Each thread counts into a record of its own, so that threads which allocate at once do not
// meet on one shared counter (that traffic would be measured as the library's). The live bytes
// reach the shared total in steps of at most kFlushBytes per thread, which bounds how far the
// peak can miss the true one, either way (bytes a thread let go and has not yet handed on
// still count as live).
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::int64_t kFlushBytes = 4096;

// One per thread that has allocated; never freed, taken over by a new thread once its own has
// ended, so that threads made per benchmark iteration do not pile up records.
struct alignas(64) ThreadRecord {
  // Written by the owning thread only (a load and a store, no locked instruction); read by
  // Allocations() from any thread.
  std::atomic<std::uint64_t> allocations{0};
  std::atomic<std::int64_t> unflushedBytes{0};
  std::atomic<bool> taken{false};
  ThreadRecord* next = nullptr;
};

std::atomic<ThreadRecord*> records{nullptr};
// Counts of threads that had no record: before it was made, or after it was given back.
std::atomic<std::uint64_t> sharedAllocations{0};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void RaisePeak(std::int64_t live) {
  std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void AddLive(std::int64_t bytes) { RaisePeak(liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes); }

ThreadRecord* TakeRecord() {
  for (ThreadRecord* r = records.load(); r != nullptr; r = r->next) {
    bool expected = false;
    if (!r->taken.load(std::memory_order_relaxed) && r->taken.compare_exchange_strong(expected, true)) return r;
  }
  // Not through operator new, which is what is being counted.
  void* memory = std::malloc(sizeof(ThreadRecord));
  if (memory == nullptr) return nullptr;
  auto* r = new (memory) ThreadRecord();
  r->taken.store(true, std::memory_order_relaxed);
  ThreadRecord* head = records.load();
  do {
    r->next = head;
  } while (!records.compare_exchange_weak(head, r));
  return r;
}

// Trivially destroyed, so that an allocation made by a thread-local destructor that runs after
// the record was given back still finds `ended` and counts in the shared totals.
struct ThreadState {
  ThreadRecord* record = nullptr;
  bool ended = false;
  bool taking = false;
};
thread_local ThreadState threadState;

struct RecordReturn {
  RecordReturn() = default;
  RecordReturn(const RecordReturn&) = delete;
  RecordReturn& operator=(const RecordReturn&) = delete;
  ~RecordReturn() {
    if (ThreadRecord* r = threadState.record) {
      // What the thread has not yet handed on goes to the shared total with the record.
      AddLive(r->unflushedBytes.exchange(0, std::memory_order_relaxed));
      r->taken.store(false);
    }
    threadState.record = nullptr;
    threadState.ended = true;
  }
};

ThreadRecord* RecordOfThisThread() {
  ThreadState& s = threadState;
  if (s.record != nullptr || s.ended || s.taking) return s.record;
  // Registering the thread-local destructor may itself allocate: that one counts as shared.
  s.taking = true;
  thread_local RecordReturn recordReturn;
  s.record = TakeRecord();
  s.taking = false;
  return s.record;
}

void Count(std::int64_t bytes) {
  ThreadRecord* r = RecordOfThisThread();
  if (r == nullptr) {
    if (bytes > 0) sharedAllocations.fetch_add(1, std::memory_order_relaxed);
    AddLive(bytes);
    return;
  }
  if (bytes > 0) r->allocations.store(r->allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const std::int64_t pending = r->unflushedBytes.load(std::memory_order_relaxed) + bytes;
  if (pending >= kFlushBytes || pending <= -kFlushBytes) {
    r->unflushedBytes.store(0, std::memory_order_relaxed);
    AddLive(pending);
  } else {
    r->unflushedBytes.store(pending, std::memory_order_relaxed);
  }
}

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Count(static_cast<std::int64_t>(malloc_usable_size(p)));
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  const auto usable = static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
  // A free counts no allocation: Count takes a negative size as a release.
  Count(-usable);
}

}  // namespace

namespace VelmorBench {

AllocationTally Allocations() {
  AllocationTally tally;
  tally.Allocations = sharedAllocations.load(std::memory_order_relaxed);
  std::int64_t unflushed = 0;
  for (ThreadRecord* r = records.load(); r != nullptr; r = r->next) {
    tally.Allocations += r->allocations.load(std::memory_order_relaxed);
    unflushed += r->unflushedBytes.load(std::memory_order_relaxed);
  }
  tally.LiveBytes = liveBytes.load(std::memory_order_relaxed) + unflushed;
  RaisePeak(tally.LiveBytes);
  tally.PeakLiveBytes = peakBytes.load(std::memory_order_relaxed);
  return tally;
}

void ResetPeakBytes() { peakBytes.store(Allocations().LiveBytes, std::memory_order_relaxed); }

}  // namespace VelmorBench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
