#include "capi/NativeApiTable.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "base/Exceptions.h"
#include "capi/NativeLines.h"
#include "capi/RegisterLibrary.h"
#include "container/io/MappedFileFaults.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Data::Interfaces::IRawDataPlus;

struct Table {
  std::shared_mutex mutex;
  std::unordered_map<std::int32_t, std::shared_ptr<FileState>> files;
  std::atomic<std::int32_t> nextHandle{0};
  std::mutex factoryMutex;
  NativeApi::ReaderFactory factory;
};

// Made on first use, before any C function touches it; never destroyed, so a call made
// while the process exits still finds it.
Table& TheTable() {
  static Table* table = new Table();
  return *table;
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
    if (const auto* access = dynamic_cast<const Readers::RawFileAccessBase*>(state->RawFile.get())) {
      state->Loader = access->Loader();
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

std::shared_ptr<FileState> NativeApi::Find(std::int32_t handle) {
  auto& table = TheTable();
  std::shared_lock lock(table.mutex);
  auto it = table.files.find(handle);
  return it == table.files.end() ? nullptr : it->second;
}

bool NativeApi::Close(std::int32_t handle) {
  std::shared_ptr<FileState> removed;
  {
    auto& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto it = table.files.find(handle);
    if (it == table.files.end()) return false;
    removed = std::move(it->second);
    table.files.erase(it);
  }
  // The reader goes when the last running call on it lets go (here, when none runs).
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo
