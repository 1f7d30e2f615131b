#include "container/io/MappedRegion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "container/io/MappedFileFaults.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

MappedRegion::MappedRegion(std::uint8_t* data, std::uint64_t size, bool writable, std::string path)
    : data_(data), size_(size), writable_(writable), path_(std::move(path)),
      faultSlot_(MappedFileFaults::Register(data, static_cast<std::size_t>(size))) {}

MappedRegion::~MappedRegion() {
  MappedFileFaults::Unregister(faultSlot_);
  if (data_ != nullptr && size_ > 0) {
    ::munmap(data_, static_cast<std::size_t>(size_));
  }
}

bool MappedRegion::IsDamaged() const noexcept { return MappedFileFaults::IsDamaged(faultSlot_); }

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
  // Registered before anything reads it, so that a file shortened from now on is caught.
  try {
    return std::shared_ptr<MappedRegion>(new MappedRegion(static_cast<std::uint8_t*>(data), size, false, path));
  } catch (...) {
    ::munmap(data, static_cast<std::size_t>(size));
    throw;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
