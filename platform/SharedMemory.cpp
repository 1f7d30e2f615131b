#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Sha256.h"

namespace VelmorPexton::Platform {

std::string SharedMemory::SystemName(std::string_view mapName) { return "/velmor-" + Sha256Hex(mapName); }

int SharedMemory::Open(std::string_view mapName, bool create, bool writable, bool& createdNew, std::string& error) {
  createdNew = false;
  const std::string name = SystemName(mapName);
  const int access = writable ? O_RDWR : O_RDONLY;
  int fd = -1;
  if (create && writable) {
    // Tell a new object from an existing one, so that only its maker removes it.
    fd = ::shm_open(name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      createdNew = true;
      return fd;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return -1;
    }
  }
  fd = ::shm_open(name.c_str(), access | O_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
    // Another user's object under our name is never trusted.
    error = "The shared memory object belongs to another user.";
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SharedMemory::Unlink(std::string_view mapName) noexcept {
  try {
    return ::shm_unlink(SystemName(mapName).c_str()) == 0;
  } catch (...) {
    return false;
  }
}

bool SharedMemory::Exists(std::string_view mapName) noexcept {
  try {
    const int fd = ::shm_open(SystemName(mapName).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace VelmorPexton::Platform
