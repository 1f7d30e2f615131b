#pragma once
// Named shared memory of this machine (POSIX shm_open). A map name (often a full file path
// joined with stream names) becomes a fixed-length object name from its SHA-256 digest, so
// that long names fit and distinct names never meet.
#include <string>
#include <string_view>

namespace VelmorPexton::Platform {

class SharedMemory {
 public:
  // "/velmor-" followed by the 64 hexadecimal digits of the map name's digest.
  static std::string SystemName(std::string_view mapName);

  // Opens the object of `mapName` (creating it when `create` is set and it is missing),
  // readable and, with `writable`, writable, private to this user. Returns a descriptor
  // (close-on-exec), or -1 with the reason in `error`; `createdNew` tells whether this call
  // made the object.
  static int Open(std::string_view mapName, bool create, bool writable, bool& createdNew, std::string& error);
  // Removes the name; mappings already made keep their memory. False when it did not exist.
  static bool Unlink(std::string_view mapName) noexcept;
  static bool Exists(std::string_view mapName) noexcept;
};

}  // namespace VelmorPexton::Platform
