#pragma once
// The operating-system mapping behind a MemoryMappedRawFile. Views hold it through a
// shared_ptr, so its memory stays mapped for as long as any view can still read it, even
// after the mapping has been closed and unregistered. A mapping of named shared memory keeps
// the object's descriptor open for its whole life: the descriptor is what makes this process
// one of the object's holders (SharedMemory).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MappedRegion {
 public:
  MappedRegion(const MappedRegion&) = delete;
  MappedRegion& operator=(const MappedRegion&) = delete;
  ~MappedRegion();

  // Maps the whole current length of an existing file read-only. Returns null and sets
  // `error` when the file cannot be opened or mapped; a file that is empty when opened sets
  // `isEmpty` (it cannot be mapped).
  static std::shared_ptr<MappedRegion> MapFileReadOnly(const std::string& path, std::string& error, bool& isEmpty);
  // Maps `size` bytes (0: its current length) of the named shared memory of `mapName`,
  // creating the object when `create` and `writable` are set and it is missing; a writable
  // map grows a shorter object to `size`, a read-only one needs it to hold `size` bytes.
  // Returns null and sets `error` on failure; `createdNew` tells whether the object was made.
  // The object counts as held by this process until the region is destroyed.
  static std::shared_ptr<MappedRegion> MapShared(const std::string& mapName, std::uint64_t size, bool create,
                                                 bool writable, std::string& error, bool& createdNew);

  const std::uint8_t* Data() const noexcept { return data_; }
  const std::string& Path() const noexcept { return path_; }
  // Whether a read met pages that another process cut from the file after it was mapped;
  // they now read as zeros (MappedFileFaults).
  bool IsDamaged() const noexcept;
  std::uint8_t* MutableData() const noexcept { return writable_ ? data_ : nullptr; }
  std::uint64_t Size() const noexcept { return size_; }
  bool IsWritable() const noexcept { return writable_; }

 private:
  MappedRegion(std::uint8_t* data, std::uint64_t size, bool writable, std::string path, int descriptor);

  std::uint8_t* data_;
  std::uint64_t size_;
  bool writable_;
  std::string path_;
  std::size_t faultSlot_;
  int descriptor_;  // of the shared object; -1 for a file
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
