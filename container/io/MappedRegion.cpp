#include "container/io/MappedRegion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace VelmorPexton::Corvane::Mirevo::Readers {

MappedRegion::~MappedRegion() {
  if (data_ != nullptr && size_ > 0) {
    ::munmap(data_, static_cast<std::size_t>(size_));
  }
}

std::shared_ptr<MappedRegion> MappedRegion::MapFileReadOnly(const std::string& path, std::string& error,
                                                            bool& isEmpty) {
  isEmpty = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Not a regular file: " + path;
    ::close(fd);
    return nullptr;
  }
  if (info.st_size <= 0) {
    isEmpty = true;
    ::close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  const int mapErrno = errno;
  // The mapping keeps the file's pages reachable on its own; the descriptor is not needed.
  ::close(fd);
  if (data == MAP_FAILED) {
    error = std::strerror(mapErrno);
    return nullptr;
  }
  return std::shared_ptr<MappedRegion>(new MappedRegion(static_cast<std::uint8_t*>(data), size, false));
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
