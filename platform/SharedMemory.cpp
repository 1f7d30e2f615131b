#include "platform/SharedMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Sha256.h"

namespace VelmorPexton::Platform {
namespace {

// Rounds of open, judge and hold before giving up on a name that keeps being replaced.
constexpr int kAttempts = 8;

int Lock(int fd, int operation) {
  int rc = 0;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Whether `name` still refers to the object open on `fd` (a prober may have removed it, and
// a creator put a new one in its place).
bool NamesObject(const std::string& name, int fd) {
  struct stat held {};
  if (::fstat(fd, &held) != 0) return false;
  const int current = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (current < 0) return false;
  struct stat named {};
  const bool same = ::fstat(current, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
  ::close(current);
  return same;
}

enum class Standing { Held, Stale, Replaced, Failed };

// Judges the object open on `fd` without holding it. A holder keeps a shared lock, so an
// exclusive one is granted only when every holder has gone: the object is then removed
// (unless its name already refers to another one). The exclusive lock is kept until `fd` is
// closed, so that a process that opened the object meanwhile waits for the removal and sees
// that its object lost the name.
Standing Probe(const std::string& name, int fd) {
  if (Lock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Standing::Held : Standing::Failed;
  if (!NamesObject(name, fd)) return Standing::Replaced;
  ::shm_unlink(name.c_str());
  return Standing::Stale;
}

// Makes this process a holder of the object open on `fd`. An exclusive lock is only ever
// taken for a moment by a prober, so the wait is short.
Standing Hold(const std::string& name, int fd) {
  if (Lock(fd, LOCK_SH) != 0) return Standing::Failed;
  return NamesObject(name, fd) ? Standing::Held : Standing::Replaced;
}

// The maker's mark: a shared lock of the open file description on the object's first byte.
// It is independent of the holders' flock, lives as long as the descriptor, goes with the
// process when it dies, and is seen by a test lock from any other description, in this
// process or another.
struct flock MakerRange(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  return range;
}

void MarkMaker(int fd) {
  struct flock range = MakerRange(F_RDLCK);
  // Without the mark the block reads as having no maker only on systems that cannot tell,
  // and HeldByMaker answers true there.
  (void)::fcntl(fd, F_OFD_SETLK, &range);
}

}  // namespace

std::string SharedMemory::SystemName(std::string_view mapName) { return "/velmor-" + Sha256Hex(mapName); }

int SharedMemory::Open(std::string_view mapName, bool create, bool writable, bool& createdNew, std::string& error) {
  createdNew = false;
  const std::string name = SystemName(mapName);
  const int access = writable ? O_RDWR : O_RDONLY;
  const bool make = create && writable;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = -1;
    if (make) {
      // Tell a new object from an existing one, so that only its maker removes it.
      fd = ::shm_open(name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
      if (fd >= 0) {
        // Until it is held, a prober may judge the new object stale and remove it.
        const Standing standing = Hold(name, fd);
        if (standing == Standing::Held) {
          createdNew = true;
          MarkMaker(fd);
          return fd;
        }
        const int lockErrno = errno;
        ::close(fd);
        if (standing == Standing::Failed) {
          error = std::strerror(lockErrno);
          return -1;
        }
        continue;
      }
      if (errno != EEXIST) {
        error = std::strerror(errno);
        return -1;
      }
    }
    fd = ::shm_open(name.c_str(), access | O_CLOEXEC, 0);
    if (fd < 0) {
      // Removed since the attempt to create it: make it now.
      if (make && errno == ENOENT) continue;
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
    Standing standing = Probe(name, fd);
    if (standing == Standing::Held) standing = Hold(name, fd);
    if (standing == Standing::Held) {
      if (make) MarkMaker(fd);
      return fd;
    }
    const int lockErrno = errno;
    ::close(fd);
    if (standing == Standing::Failed) {
      error = std::strerror(lockErrno);
      return -1;
    }
    if (standing == Standing::Stale && !make) {
      error = std::strerror(ENOENT);
      return -1;
    }
  }
  error = "The shared memory object was replaced each time it was opened.";
  return -1;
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
    const std::string name = SystemName(mapName);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
      if (fd < 0) return false;
      const Standing standing = Probe(name, fd);
      ::close(fd);
      if (standing != Standing::Replaced) return standing != Standing::Stale;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool SharedMemory::HeldByMaker(std::string_view mapName) noexcept {
  try {
    if (!Exists(mapName)) return false;
    const int fd = ::shm_open(SystemName(mapName).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct flock range = MakerRange(F_WRLCK);
    const bool tested = ::fcntl(fd, F_OFD_GETLK, &range) == 0;
    ::close(fd);
    return !tested || range.l_type != F_UNLCK;
  } catch (...) {
    return true;
  }
}

std::size_t SharedMemory::RemoveAbandoned() noexcept {
  std::size_t removed = 0;
  try {
    // Linux lists the named objects as the files of this folder.
    DIR* dir = ::opendir("/dev/shm");
    if (dir == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      constexpr std::string_view prefix = "velmor-";
      if (name.size() != prefix.size() + 64 || name.substr(0, prefix.size()) != prefix) continue;
      if (name.substr(prefix.size()).find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
      names.emplace_back("/" + std::string(name));
    }
    ::closedir(dir);
    for (const auto& name : names) {
      const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
      if (fd < 0) continue;
      struct stat info {};
      if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && Probe(name, fd) == Standing::Stale) ++removed;
      ::close(fd);
    }
  } catch (...) {
  }
  return removed;
}

}  // namespace VelmorPexton::Platform
