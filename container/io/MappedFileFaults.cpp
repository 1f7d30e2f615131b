#include "container/io/MappedFileFaults.h"

#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace VelmorPexton::Corvane::Mirevo::Readers {
namespace {

// One registered mapping. The handler may run on any thread while another registers or
// forgets a mapping, so a slot is read under its sequence number: odd while it is written,
// and read again after the fields to see that they belong together.
struct Slot {
  std::atomic<std::uint32_t> sequence{0};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> damaged{false};
};

// Slots live in chunks that are made when needed and never freed, so that the handler never
// reads memory that goes away. A process has at most some 65,000 mappings; the table holds
// more than that.
constexpr std::size_t kChunkSlots = 1024;
constexpr std::size_t kChunks = 128;

struct Table {
  std::array<std::atomic<Slot*>, kChunks> chunks{};
  // Slots ever handed out; the handler looks at these only.
  std::atomic<std::size_t> used{0};
  std::atomic<std::uint64_t> faults{0};
  // Read once before the handler is installed: sysconf is not among the calls a handler may make.
  std::uintptr_t pageSize = 4096;
  std::mutex writers;
  std::vector<std::size_t> free;
  struct sigaction previous {};
};

Table& TheTable() {
  // Never destroyed: a fault while the process exits still finds it.
  static Table* table = new Table();
  return *table;
}

Slot& SlotAt(Table& table, std::size_t slot) {
  return table.chunks[slot / kChunkSlots].load(std::memory_order_acquire)[slot % kChunkSlots];
}

// The registered slot whose mapping holds `address`, or none; the mapping's end comes with it.
bool FindMapping(Table& table, std::uintptr_t address, Slot*& found, std::uintptr_t& end) {
  const std::size_t used = table.used.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < used; ++i) {
    Slot* chunk = table.chunks[i / kChunkSlots].load(std::memory_order_acquire);
    if (chunk == nullptr) continue;
    Slot& slot = chunk[i % kChunkSlots];
    // A writer is never this thread (a fault comes from a read of a mapping, which no writer
    // makes), so a slot being written settles after a few tries.
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // Sequentially consistent throughout: faults and registrations are rare.
      const std::uint32_t before = slot.sequence.load();
      if ((before & 1u) != 0) continue;
      const std::uintptr_t b = slot.begin.load();
      const std::uintptr_t e = slot.end.load();
      if (slot.sequence.load() != before) continue;
      if (address >= b && address < e) {
        found = &slot;
        end = e;
        return true;
      }
      break;
    }
  }
  return false;
}

void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = TheTable().previous;
  // A signal that another process or thread sent, as opposed to a fault of this thread.
  const bool sent = info == nullptr || info->si_code <= 0;
  // SIG_DFL and SIG_IGN are values of the handler whatever the flags say.
  if (previous.sa_handler == SIG_IGN) {
    if (sent) return;  // ignored, as it was before
  } else if (previous.sa_handler != SIG_DFL) {
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      previous.sa_sigaction(signal, info, context);
    } else {
      previous.sa_handler(signal);
    }
    return;
  }
  // The default action (a fault cannot be ignored): a fault returns to the instruction and
  // raises it again, now fatal; a signal that was sent is raised again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  if (sent) ::raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  // The interrupted code may be about to read errno.
  const int savedErrno = errno;
  Table& table = TheTable();
  Slot* slot = nullptr;
  std::uintptr_t end = 0;
  bool recovered = false;
  if (info != nullptr && info->si_code > 0 &&
      FindMapping(table, reinterpret_cast<std::uintptr_t>(info->si_addr), slot, end)) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(table.pageSize - 1);
    // Straight to the kernel: the sanitizers' wrappers of mmap are not for signal handlers.
    const long mapped = ::syscall(SYS_mmap, start, end - start, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                                  -1, 0);
    if (mapped != -1) {
      slot->damaged.store(true, std::memory_order_release);
      table.faults.fetch_add(1, std::memory_order_acq_rel);
      recovered = true;
    }
  }
  if (!recovered) PassOn(signal, info, context);
  errno = savedErrno;
}

void InstallHandler() {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) TheTable().pageSize = static_cast<std::uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &TheTable().previous);
}

}  // namespace

std::size_t MappedFileFaults::Register(const void* begin, std::size_t size) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandler);
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.writers);
  std::size_t index = 0;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    index = table.used.load(std::memory_order_relaxed);
    if (index >= kChunks * kChunkSlots) return static_cast<std::size_t>(-1);  // unguarded, as before
    auto& chunk = table.chunks[index / kChunkSlots];
    if (chunk.load(std::memory_order_relaxed) == nullptr) chunk.store(new Slot[kChunkSlots], std::memory_order_release);
  }
  Slot& slot = SlotAt(table, index);
  slot.sequence.fetch_add(1);
  slot.begin.store(reinterpret_cast<std::uintptr_t>(begin));
  slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + size);
  slot.damaged.store(false);
  slot.sequence.fetch_add(1);
  if (index >= table.used.load(std::memory_order_relaxed)) table.used.store(index + 1, std::memory_order_release);
  return index;
}

void MappedFileFaults::Unregister(std::size_t index) noexcept {
  Table& table = TheTable();
  if (index >= table.used.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(table.writers);
  Slot& slot = SlotAt(table, index);
  slot.sequence.fetch_add(1);
  slot.begin.store(0);
  slot.end.store(0);
  slot.sequence.fetch_add(1);
  try {
    table.free.push_back(index);
  } catch (...) {
    // The slot stays empty and unused.
  }
}

bool MappedFileFaults::IsDamaged(std::size_t index) noexcept {
  Table& table = TheTable();
  if (index >= table.used.load(std::memory_order_acquire)) return false;
  return SlotAt(table, index).damaged.load(std::memory_order_acquire);
}

std::uint64_t MappedFileFaults::FaultCount() noexcept {
  return TheTable().faults.load(std::memory_order_acquire);
}

std::string MappedFileFaults::DamagedMessage(const std::string& path) {
  return fmt::format("The file '{0}' was shortened by another process while it was open; the data past its new "
                     "end are lost.",
                     path);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
