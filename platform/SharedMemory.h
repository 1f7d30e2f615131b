#pragma once
// Named shared memory of this machine (POSIX shm_open). A map name (often a full file path
// joined with stream names) becomes a fixed-length object name from its SHA-256 digest, so
// that long names fit and distinct names never meet.
//
// A named block lives as long as some process holds it: every holder keeps a shared flock on
// the descriptor that Open returns, for as long as it maps the block. A name whose object
// nobody holds any more (its holders died without removing it) is stale: Open and Exists
// remove it and treat it as missing, so that a writer killed in the middle of a run leaves
// nothing that later readers would take for a file still being written.
//
// A process that opens a block to make it (create and write) is also marked as its maker for
// as long as it holds it, so that a reader that holds the block itself can still tell whether
// the process that writes it lives: readers count as holders, never as makers.
#include <cstddef>
#include <string>
#include <string_view>

namespace VelmorPexton::Platform {

class SharedMemory {
 public:
  // "/velmor-" followed by the 64 hexadecimal digits of the map name's digest.
  static std::string SystemName(std::string_view mapName);

  // Opens the object of `mapName` (creating it when `create` and `writable` are set and it is
  // missing or stale), readable and, with `writable`, writable, private to this user. Returns
  // a descriptor (close-on-exec) that holds the object: keep it open for as long as the
  // object is mapped. Returns -1 with the reason in `error`; `createdNew` tells whether this
  // call made the object.
  static int Open(std::string_view mapName, bool create, bool writable, bool& createdNew, std::string& error);
  // Removes the name; mappings already made keep their memory. False when it did not exist.
  static bool Unlink(std::string_view mapName) noexcept;
  // Whether the name refers to an object that some process holds.
  static bool Exists(std::string_view mapName) noexcept;
  // Whether the name refers to an object that a process which opened it to make it still
  // holds; true where the system cannot tell.
  static bool HeldByMaker(std::string_view mapName) noexcept;
  // Removes every object of this library's naming (SystemName) owned by this user that no
  // process holds any more: what writers that died left behind. An object held by anyone, a
  // name of another form and another user's object are never touched. Returns how many went.
  static std::size_t RemoveAbandoned() noexcept;
};

}  // namespace VelmorPexton::Platform
