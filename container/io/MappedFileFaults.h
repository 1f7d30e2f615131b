#pragma once
// What happens when another process shortens a file that the library has mapped: a read of a
// page past the file's new end raises SIGBUS, which would end the process. The library's
// read-only mappings are registered here; a handler installed with the first one recognises a
// fault inside any of them, maps zero pages over the rest of that mapping (so that the read
// completes and no later read faults again) and marks the mapping damaged. Faults at any other
// address go to the handler that was installed before, or to the default action.
//
// The reads themselves stay plain loads from the mapping; the callers find out afterwards
// that their bytes were lost, through FaultCount and IsDamaged, and fail with DamagedMessage.
#include <cstddef>
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MappedFileFaults {
 public:
  MappedFileFaults() = delete;

  // Registers the read-only mapping [begin, begin + size); returns the slot that Unregister
  // and IsDamaged take. Installs the handler on first use.
  static std::size_t Register(const void* begin, std::size_t size);
  // Forgets a slot before its mapping is unmapped.
  static void Unregister(std::size_t slot) noexcept;
  // Whether a read met a page that the file no longer backs.
  static bool IsDamaged(std::size_t slot) noexcept;
  // How many faults the handler has recognised in this process: a call that sees it change
  // asks its own mapping whether it was damaged.
  static std::uint64_t FaultCount() noexcept;
  // The failure of a read of `path` whose bytes were lost.
  static std::string DamagedMessage(const std::string& path);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
