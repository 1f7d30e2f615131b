#include "capi/NativeApiTable.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "capi/NativeLines.h"
#include "capi/RegisterLibrary.h"
#include "container/io/MappedFileFaults.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Data::Interfaces::IRawDataPlus;

// Where a thread announces the state its running call holds without a reference. One per
// thread that has called; never freed, taken over by a new thread once its own has ended.
struct alignas(64) Slot {
  std::atomic<FileState*> announced{nullptr};
  std::atomic<bool> taken{false};
  Slot* next = nullptr;
};

struct Table {
  std::shared_mutex mutex;
  std::unordered_map<std::int32_t, std::shared_ptr<FileState>> files;
  std::atomic<std::int32_t> nextHandle{0};
  std::mutex factoryMutex;
  NativeApi::ReaderFactory factory;
  // Counts the closes: a thread trusts the state it remembers only while no close came between.
  std::atomic<std::uint64_t> closes{0};
  std::atomic<Slot*> slots{nullptr};
  // Closed states that a running call still announced when they were closed.
  std::mutex retiredMutex;
  std::vector<std::shared_ptr<FileState>> retired;
  std::atomic<std::size_t> retiredCount{0};
};

// Made on first use, before any C function touches it; never destroyed, so a call made
// while the process exits still finds it.
Table& TheTable() {
  static Table* table = new Table();
  return *table;
}

Slot* TakeSlot() {
  auto& table = TheTable();
  for (Slot* slot = table.slots.load(); slot != nullptr; slot = slot->next) {
    bool expected = false;
    if (!slot->taken.load(std::memory_order_relaxed) && slot->taken.compare_exchange_strong(expected, true)) {
      return slot;
    }
  }
  auto* slot = new Slot();
  slot->taken.store(true, std::memory_order_relaxed);
  Slot* head = table.slots.load();
  do {
    slot->next = head;
  } while (!table.slots.compare_exchange_weak(head, slot));
  return slot;
}

// The handle a thread called on last and its state, valid while `closes` still reads
// `generation`; the state is not held between calls.
struct ThreadCache {
  Slot* slot = nullptr;
  std::int32_t handle = 0;  // handles start at 1
  FileState* state = nullptr;
  std::uint64_t generation = 0;
  ThreadCache() = default;
  ThreadCache(const ThreadCache&) = delete;
  ThreadCache& operator=(const ThreadCache&) = delete;
  ~ThreadCache() {
    if (slot != nullptr) slot->taken.store(false);
  }
};

ThreadCache& TheThreadCache() {
  thread_local ThreadCache cache;
  return cache;
}

bool Announced(const FileState* state) {
  for (Slot* slot = TheTable().slots.load(); slot != nullptr; slot = slot->next) {
    if (slot->announced.load() == state) return true;
  }
  return false;
}

// Lets go of the closed states that no running call announces any more.
void ReleaseRetired() {
  auto& table = TheTable();
  std::vector<std::shared_ptr<FileState>> gone;
  {
    std::lock_guard lock(table.retiredMutex);
    for (auto it = table.retired.begin(); it != table.retired.end();) {
      if (Announced(it->get())) {
        ++it;
        continue;
      }
      gone.push_back(std::move(*it));
      it = table.retired.erase(it);
      table.retiredCount.fetch_sub(1);
    }
  }
  // Disposed outside the lock: a reader may take a while to let its file go.
}

// The next handle: one more than the last, never reused. After the last positive 32-bit
// value no handle is left and opening fails.
std::int32_t TakeHandle() {
  auto& counter = TheTable().nextHandle;
  std::int32_t current = counter.load();
  do {
    if (current == std::numeric_limits<std::int32_t>::max()) {
      throw Data::InvalidOperationException("No more file handles are available in this process.");
    }
  } while (!counter.compare_exchange_weak(current, current + 1));
  return current + 1;
}

template <class T, class Read>
void CacheGuarded(T& field, Read read) noexcept {
  try {
    field = read();
  } catch (...) {
    field = T{};
  }
}

}  // namespace

FileState::~FileState() {
  if (!RawFile) return;
  try {
    RawFile->Dispose();
  } catch (...) {
    NativeLines::Exception("CloseRawFile", std::current_exception());
  }
}

void FileState::RequireWholeFile(std::uint64_t faultsBefore) const {
  if (!Loader || Readers::MappedFileFaults::FaultCount() == faultsBefore) return;
  std::string damage = Loader->DamageMessage();
  if (!damage.empty()) throw Data::IOException(std::move(damage));
}

std::shared_ptr<IRawDataPlus> NativeApi::DefaultReader(const std::string& path) {
  // Memory-mapped: the C callers read whole files, and a mapping needs no view manager.
  return Readers::RawFileAccess::Create(path, false);
}

NativeApi::ReaderFactory NativeApi::SetReaderFactory(ReaderFactory factory) {
  auto& table = TheTable();
  std::lock_guard lock(table.factoryMutex);
  return std::exchange(table.factory, std::move(factory));
}

std::int32_t NativeApi::Open(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  try {
    RegisterLibrary();
    ReaderFactory factory;
    {
      auto& table = TheTable();
      std::lock_guard lock(table.factoryMutex);
      factory = table.factory;
    }
    const std::string name(path);
    // Counted before the loader reads the file, which it does while the reader is made.
    const std::uint64_t faults = Readers::MappedFileFaults::FaultCount();
    auto reader = factory ? factory(name) : DefaultReader(name);
    // A file the loader cannot read still comes back as a reader that says so; no reader at
    // all means there is nothing a handle could answer for.
    if (!reader) return -1;
    auto state = std::make_shared<FileState>(std::move(reader));
    if (auto* access = dynamic_cast<Readers::RawFileAccessBase*>(state->RawFile.get())) {
      state->Loader = access->Loader();
      const IRawDataPlus& opened = *state->RawFile;
      if (typeid(opened) == typeid(Readers::RawFileAccess)) state->Access = access;
    }
    {
      IRawDataPlus& raw = *state->RawFile;
      CacheGuarded(state->CachedMethodCount, [&] { return raw.InstrumentMethodsCount(); });
      auto sampleValue = [&](auto member) {
        auto sample = raw.SampleInformation();
        if (!sample) throw NullReferenceException();
        return member(*sample);
      };
      CacheGuarded(state->CachedSampleType,
                   [&] { return sampleValue([](auto& s) { return static_cast<std::int32_t>(s.SampleType()); }); });
      CacheGuarded(state->CachedSampleRow, [&] { return sampleValue([](auto& s) { return s.RowNumber(); }); });
      CacheGuarded(state->CachedSampleDilution,
                   [&] { return sampleValue([](auto& s) { return s.DilutionFactor(); }); });
      try {
        raw.SelectInstrument(Data::Business::Device::MS, 1);
      } catch (...) {
        try {
          raw.SelectInstrument(Data::Business::Device::UV, 1);
        } catch (...) {
          // A file without either device stays open with no device selected.
        }
      }
    }
    // A file cut short while it was being opened fails the open.
    state->RequireWholeFile(faults);
    const std::int32_t handle = TakeHandle();
    auto& table = TheTable();
    std::unique_lock lock(table.mutex);
    table.files.emplace(handle, std::move(state));
    return handle;
  } catch (...) {
    NativeLines::Exception("OpenRawFile", std::current_exception());
    return -1;
  }
}

NativeApi::Held::Held(std::int32_t handle) {
  auto& table = TheTable();
  ThreadCache& cache = TheThreadCache();
  if (cache.slot == nullptr) cache.slot = TakeSlot();
  Slot& slot = *cache.slot;
  const std::uint64_t generation = table.closes.load();
  // A nested call holds its state through the table: the slot announces the outer one.
  const bool free = slot.announced.load(std::memory_order_relaxed) == nullptr;
  if (free && cache.handle == handle && cache.generation == generation) {
    slot.announced.store(cache.state);
    // A close counted after the announcement sees it and leaves the state to this call; one
    // counted before it is seen here.
    if (table.closes.load() == generation) {
      state_ = cache.state;
      announced_ = true;
      return;
    }
    slot.announced.store(nullptr);
  }
  {
    std::shared_lock lock(table.mutex);
    auto it = table.files.find(handle);
    if (it == table.files.end()) return;
    owned_ = it->second;
  }
  state_ = owned_.get();
  // Counted before the look-up, so a close after it makes the thread look again.
  cache.handle = handle;
  cache.state = state_;
  cache.generation = generation;
}

NativeApi::Held::~Held() {
  if (!announced_) return;
  TheThreadCache().slot->announced.store(nullptr);
  if (TheTable().retiredCount.load() != 0) ReleaseRetired();
}

std::shared_ptr<FileState> NativeApi::Find(std::int32_t handle) {
  auto& table = TheTable();
  std::shared_lock lock(table.mutex);
  auto it = table.files.find(handle);
  return it == table.files.end() ? nullptr : it->second;
}

bool NativeApi::Close(std::int32_t handle) {
  std::shared_ptr<FileState> removed;
  auto& table = TheTable();
  {
    std::unique_lock lock(table.mutex);
    auto it = table.files.find(handle);
    if (it == table.files.end()) return false;
    removed = std::move(it->second);
    table.files.erase(it);
  }
  table.closes.fetch_add(1);
  // A call that announced the state before the count changed may still run on it: the state
  // waits among the retired until none announces it. Checked again after it is added, so a
  // call that ended meanwhile without seeing it retired does not leave it behind.
  if (Announced(removed.get())) {
    {
      std::lock_guard lock(table.retiredMutex);
      table.retired.push_back(std::move(removed));
      table.retiredCount.fetch_add(1);
    }
    ReleaseRetired();
  }
  // The reader goes when the last running call on it lets go (here, when none runs).
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo
