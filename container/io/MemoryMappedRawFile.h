#pragma once
// One mapping of the process, shared by every reader of the same stream. The manager
// counts its holders; views keep the mapped memory itself alive through MappedRegion.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "container/io/DataFileAccessMode.h"
#include "container/io/MappedRegion.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MemMapAccessor;

// Size information of a mapped existing file.
struct MappedFileInfo {
  std::uint64_t Length = 0;
};

class MemoryMappedRawFile : public std::enable_shared_from_this<MemoryMappedRawFile> {
 public:
  MemoryMappedRawFile(const Platform::Guid& loaderId, const std::string& fileName, DataFileAccessMode accessMode,
                      PersistenceMode type, std::int64_t size = 0);
  MemoryMappedRawFile(const MemoryMappedRawFile&) = delete;
  MemoryMappedRawFile& operator=(const MemoryMappedRawFile&) = delete;
  ~MemoryMappedRawFile();

  // A view of `size` bytes at `offset` (size 0: to the end of the mapping), or null when
  // the mapping did not open or the window does not start inside it.
  std::shared_ptr<MemMapAccessor> GetRandomAccessViewer(std::int64_t offset, std::int64_t size, bool writable);
  std::shared_ptr<MemMapAccessor> GetRandomAccessViewer(bool writable) { return GetRandomAccessViewer(0, 0, writable); }

  std::int32_t IncrementRefCount() noexcept { return refCount_.fetch_add(1) + 1; }
  std::int32_t DecrementRefCount() noexcept { return refCount_.fetch_sub(1) - 1; }
  std::int32_t GetRefCount() const noexcept { return refCount_.load(); }

  void Dispose();

  const std::string& StreamId() const noexcept { return streamId_; }
  bool IsOpenSucceed() const;
  std::string Errors() const;
  const std::string& MemMappedFileName() const noexcept { return memMappedFileName_; }
  bool IsDisposed() const;
  // Length of the mapped existing file; 0 without size information.
  std::uint64_t MappedLength() const noexcept { return mmfInfo_ ? mmfInfo_->Length : 0; }

 private:
  void OpenPersisted(const std::string& fileName, DataFileAccessMode accessMode, const std::string& localName);
  void OpenShared(DataFileAccessMode accessMode, const std::string& localName, std::int64_t size);

  std::string streamId_;
  std::shared_ptr<MappedRegion> memoryMappedFile_;
  std::unique_ptr<MappedFileInfo> mmfInfo_;
  std::atomic<std::int32_t> refCount_{1};
  bool isDisposed_ = false;
  bool isOpenSucceed_ = false;
  std::string errors_;
  std::string memMappedFileName_;
  bool countedShared_ = false;  // counted in the process's table of shared maps
  mutable std::mutex lock_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
