#include "devices/access/PublishedPointer.h"

#include <cstdlib>
#include <new>

namespace VelmorPexton::Corvane::Mirevo::Readers::ReadAnnouncements {
namespace {

// Reads nest (a call that reads the selection calls another that reads it too), rarely deeper
// than two or three; a deeper one takes a reference instead.
constexpr std::size_t kPlaces = 8;

// The announcement places of one thread. One per thread that has read; never freed, taken over
// by a new thread once its own has ended, so that threads made and ended by the thousand do
// not pile them up. Aligned, so that threads announce without touching each other's lines.
struct alignas(64) Record {
  std::atomic<const void*> places[kPlaces] = {};
  std::atomic<bool> taken{false};
  Record* next = nullptr;
};

std::atomic<Record*> records{nullptr};

Record* TakeRecord() {
  for (Record* r = records.load(); r != nullptr; r = r->next) {
    bool expected = false;
    if (!r->taken.load(std::memory_order_relaxed) && r->taken.compare_exchange_strong(expected, true)) return r;
  }
  auto* r = new (std::nothrow) Record();
  if (r == nullptr) return nullptr;
  r->taken.store(true, std::memory_order_relaxed);
  Record* head = records.load();
  do {
    r->next = head;
  } while (!records.compare_exchange_weak(head, r));
  return r;
}

// Trivially destroyed, so that a read made from a thread-local destructor that runs after the
// record was given back still finds `ended` and takes a reference instead.
struct ThreadPlaces {
  Record* record = nullptr;
  bool ended = false;
};
thread_local ThreadPlaces threadPlaces;

struct RecordReturn {
  RecordReturn() = default;
  RecordReturn(const RecordReturn&) = delete;
  RecordReturn& operator=(const RecordReturn&) = delete;
  ~RecordReturn() {
    if (threadPlaces.record != nullptr) threadPlaces.record->taken.store(false);
    threadPlaces.record = nullptr;
    threadPlaces.ended = true;
  }
};

}  // namespace

std::atomic<const void*>* Take() noexcept {
  ThreadPlaces& mine = threadPlaces;
  if (mine.record == nullptr) {
    if (mine.ended) return nullptr;
    try {
      thread_local RecordReturn recordReturn;
    } catch (...) {
      return nullptr;
    }
    mine.record = TakeRecord();
    if (mine.record == nullptr) return nullptr;
  }
  // Only this thread writes its places, so one that reads empty stays free until it is used.
  for (auto& place : mine.record->places) {
    if (place.load(std::memory_order_relaxed) == nullptr) return &place;
  }
  return nullptr;
}

bool Announced(const void* object) noexcept {
  for (Record* r = records.load(); r != nullptr; r = r->next) {
    for (const auto& place : r->places) {
      if (place.load() == object) return true;
    }
  }
  return false;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers::ReadAnnouncements
