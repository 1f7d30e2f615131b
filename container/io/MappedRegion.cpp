/*
 * Maps a file or a named shared memory object and hands it out as a shared region that unmaps
 * itself when its last holder lets go. Both factories check the object's length before mapping it,
 * and report failed system calls through `error` and a null result. A read-only region also asks
 * MappedFileFaults for a slot, which its destructor gives back before the memory is unmapped.
 */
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

#include "platform/SharedMemory.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

MappedRegion::MappedRegion(std::uint8_t* data, std::uint64_t size, bool writable, std::string path, int descriptor)
    : data_(data), size_(size), writable_(writable), path_(std::move(path)),
      // Only read-only mappings are guarded: the zero pages put over lost bytes are read-only,
      // so a writer's later stores would fault again.
      faultSlot_(writable ? static_cast<std::size_t>(-1)
                          : MappedFileFaults::Register(data, static_cast<std::size_t>(size))),
      descriptor_(descriptor) {}

MappedRegion::~MappedRegion() {
  // The slot goes first: once the range is unmapped, the system may give its addresses to another
  // mapping, and the handler would then lay zero pages over that one. A writable region holds slot
  // -1, which lies beyond the table's used slots, so Unregister returns at once.
  MappedFileFaults::Unregister(faultSlot_);
  if (data_ != nullptr && size_ > 0) {
    ::munmap(data_, static_cast<std::size_t>(size_));
  }
  // Last, so that this process stops holding the shared object only once nothing maps it.
  if (descriptor_ >= 0) ::close(descriptor_);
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
  // mmap refuses a length of zero, so an empty file is told apart by `isEmpty`, with `error` left
  // as it was.
  if (info.st_size <= 0) {
    isEmpty = true;
    ::close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  // Kept before close, which may change errno.
  const int mapErrno = errno;
  // The mapping keeps the file's pages reachable on its own; the descriptor is not needed.
  ::close(fd);
  if (data == MAP_FAILED) {
    error = std::strerror(mapErrno);
    return nullptr;
  }
  // Registered before anything reads it, so that a file shortened from now on is caught.
  try {
    return std::shared_ptr<MappedRegion>(new MappedRegion(static_cast<std::uint8_t*>(data), size, false, path, -1));
  } catch (...) {
    ::munmap(data, static_cast<std::size_t>(size));
    throw;
  }
}

std::shared_ptr<MappedRegion> MappedRegion::MapShared(const std::string& mapName, std::uint64_t size, bool create,
                                                      bool writable, std::string& error, bool& createdNew) {
  const int fd = Platform::SharedMemory::Open(mapName, create, writable, createdNew, error);
  if (fd < 0) {
    return nullptr;
  }
  // `text` is built from errno before the body runs, so close cannot change the message. The name
  // is unlinked only if this call made the object; one that existed before stays for its other
  // users.
  auto fail = [&](std::string text) -> std::shared_ptr<MappedRegion> {
    error = std::move(text);
    ::close(fd);
    if (createdNew) {
      Platform::SharedMemory::Unlink(mapName);
      createdNew = false;
    }
    return nullptr;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return fail(std::strerror(errno));
  }
  const auto current = static_cast<std::uint64_t>(info.st_size);
  if (size == 0) {
    size = current;
  }
  if (size == 0) {
    return fail("Cannot map a zero-length file.");
  }
  if (size > static_cast<std::uint64_t>(INT64_MAX)) {
    return fail("The shared memory size is too large.");
  }
  if (current < size) {
    if (!writable) {
      return fail("The shared memory holds fewer bytes than the view needs.");
    }
    // Touching mapped pages past the object's end raises SIGBUS, and writable mappings have no
    // fault slot, so the object must grow first. With 4096 bytes present and 65536 asked for, it
    // is set to 65536; a longer object keeps its length.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      return fail(std::strerror(errno));
    }
  }
  const int protection = writable ? (PROT_READ | PROT_WRITE) : PROT_READ;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), protection, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    return fail(std::strerror(errno));
  }
  try {
    return std::shared_ptr<MappedRegion>(
        new MappedRegion(static_cast<std::uint8_t*>(data), size, writable, "shared memory " + mapName, fd));
  } catch (...) {
    ::munmap(data, static_cast<std::size_t>(size));
    ::close(fd);
    throw;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
