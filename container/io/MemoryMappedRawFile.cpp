/*
 * Opens one mapping, either of an existing file read-only or of a named shared map, and hands out
 * views over it. The constructor does the opening and records failures in errors_ and
 * isOpenSucceed_, so callers must check IsOpenSucceed or expect a null view. Each view gets its
 * own reference to the MappedRegion, so Dispose drops only this object's share. Shared maps are
 * also counted in a process-wide table, and the last mapping to leave removes the name if this
 * process opened it as a writer.
 */
#include "container/io/MemoryMappedRawFile.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "container/io/MemMapAccessor.h"
#include "container/support/Resources.h"
#include "container/io/StreamHelper.h"
#include "container/support/Utilities.h"
#include "platform/SharedMemory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
namespace {

constexpr int kMapAttempts = 6;

// The shared maps of this process: how many mappings hold each, and whether this process
// opened it as a writer (which makes it the one that removes the name when done).
struct SharedMapUse {
  int Count = 0;
  bool Owned = false;
};
// Guards SharedMaps(). Dispose takes it while holding lock_, so code that holds this lock must not
// go on to take a lock_.
std::mutex& SharedMapLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<std::string, SharedMapUse>& SharedMaps() {
  static std::unordered_map<std::string, SharedMapUse> maps;
  return maps;
}
// The wait falls between tries and not after the last, so six failed tries add five pauses, 500 ms
// in all.
constexpr auto kRetryDelay = std::chrono::milliseconds(100);

}  // namespace

MemoryMappedRawFile::MemoryMappedRawFile(const Platform::Guid& loaderId, const std::string& fileName,
                                         DataFileAccessMode accessMode, PersistenceMode type, std::int64_t size) {
  if (Platform::IsBlank(fileName)) {
    errors_ = Resources::ErrorEmptyNullFileName();
    return;
  }
  std::string localName = Utilities::RemoveSlashes(fileName);
  if (HasFlag(accessMode, DataFileAccessMode::Id)) {
    // An empty loader id still leaves the dash, so "data" becomes "-data".
    localName = (loaderId.IsEmpty() ? std::string() : loaderId.ToStringN()) + "-" + localName;
  }
  memMappedFileName_ = "Global\\" + localName;

  // A stream id is formed even when the open fails; it stays empty for a blank name and for a
  // persisted request without the Create flag.
  bool formStreamId = true;
  if (type == PersistenceMode::Persisted) {
    if (!HasFlag(accessMode, DataFileAccessMode::Create)) {
      errors_ = "The memory mapped file doesn't exist.";
      formStreamId = false;
    } else {
      OpenPersisted(fileName, accessMode, localName);
    }
  } else {
    OpenShared(accessMode, localName, size);
  }
  if (formStreamId) {
    streamId_ = StreamHelper::MappingKey(loaderId, fileName);
  }
  isOpenSucceed_ = memoryMappedFile_ != nullptr && Platform::IsBlank(errors_);
}

void MemoryMappedRawFile::OpenPersisted(const std::string& fileName, DataFileAccessMode accessMode,
                                        const std::string& localName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    errors_ += fmt::format("{0} : {1}", Resources::ErrorInvalidFileName(), fileName);
    return;
  }
  // A mapping of length zero is refused by mmap, so an empty file gets its own message, the one
  // IsFailedToMapAZeroLengthFile looks for.
  if (info.st_size <= 0) {
    errors_ = Resources::ErrorMapAZeroLenghtFile();
    return;
  }
  std::string failure;
  for (int attempt = 0; attempt < kMapAttempts; ++attempt) {
    bool isEmpty = false;
    failure.clear();
    memoryMappedFile_ = MappedRegion::MapFileReadOnly(fileName, failure, isEmpty);
    if (memoryMappedFile_) {
      break;
    }
    if (isEmpty) {
      // The file was emptied after it was examined; say so rather than failing silently.
      failure = Resources::ErrorMapAZeroLenghtFile();
      break;
    }
    if (attempt + 1 < kMapAttempts) {
      std::this_thread::sleep_for(kRetryDelay);
    }
  }
  if (!memoryMappedFile_) {
    errors_ = failure;
    return;
  }
  // The length comes from the mapping and not from the earlier stat, as the file may have changed
  // size in between.
  mmfInfo_ = std::make_unique<MappedFileInfo>(MappedFileInfo{memoryMappedFile_->Size()});
  memMappedFileName_ = HasFlag(accessMode, DataFileAccessMode::Global) ? "Global\\" + localName : localName;
}

void MemoryMappedRawFile::OpenShared(DataFileAccessMode accessMode, const std::string& localName, std::int64_t size) {
  // A writer (create and write) makes a missing map; anyone else only opens an existing one,
  // so that a reader never leaves a name behind.
  const bool writable = HasFlag(accessMode, DataFileAccessMode::Write);
  const bool create = HasFlag(accessMode, DataFileAccessMode::Create) && writable;
  if (size < 0) {
    errors_ = "The shared memory size is negative.";
    return;
  }
  if (!create && !Platform::SharedMemory::Exists(localName)) {
    errors_ = "temp memory mapped physical file does not exist";
    return;
  }
  // The plain name replaces the "Global\" form set by the constructor, because Dispose uses this
  // field as the table key and as the name to unlink.
  memMappedFileName_ = localName;
  std::string failure;
  bool createdNew = false;
  memoryMappedFile_ =
      MappedRegion::MapShared(localName, static_cast<std::uint64_t>(size), create, writable, failure, createdNew);
  if (!memoryMappedFile_) {
    errors_ = failure.empty() ? std::string("temp memory mapped physical file does not exist") : failure;
    return;
  }
  std::lock_guard<std::mutex> guard(SharedMapLock());
  SharedMapUse& use = SharedMaps()[localName];
  ++use.Count;
  // A writer that finds the map of a writer that died takes it over, and removes it in turn.
  use.Owned = use.Owned || create;
  // Set only once the count has been raised, so disposing of a failed open leaves the table alone.
  countedShared_ = true;
}

MemoryMappedRawFile::~MemoryMappedRawFile() { Dispose(); }

bool MemoryMappedRawFile::IsOpenSucceed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return isOpenSucceed_;
}

std::string MemoryMappedRawFile::Errors() const {
  std::lock_guard<std::mutex> guard(lock_);
  return errors_;
}

bool MemoryMappedRawFile::IsDisposed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return isDisposed_;
}

std::shared_ptr<MemMapAccessor> MemoryMappedRawFile::GetRandomAccessViewer(std::int64_t offset, std::int64_t size,
                                                                           bool writable) {
  // The lock is held just long enough to copy the pointer; this reference then keeps the memory
  // mapped even if Dispose runs before the view is built.
  std::shared_ptr<MappedRegion> region;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!isOpenSucceed_ || !Platform::IsBlank(errors_) || !memoryMappedFile_) {
      return nullptr;
    }
    region = memoryMappedFile_;
  }
  const auto mapped = static_cast<std::int64_t>(region->Size());
  if (offset < 0 || size < 0 || offset > mapped || (writable && !region->IsWritable())) {
    return nullptr;
  }
  // A window never reaches past the mapping, whatever size was asked for.
  const std::int64_t available = mapped - offset;
  // With 4096 bytes mapped and offset 4000, a size of 0 or 200 gives 96 and a size of 50 gives 50.
  // An offset of 4096 gives an empty window, not null.
  const std::int64_t window = (size == 0 || size > available) ? available : size;
  // shared_from_this needs this object to be owned by a shared_ptr and throws otherwise.
  // MappedLength() is 0 for a shared map, since only OpenPersisted fills mmfInfo_.
  return std::make_shared<MemMapAccessor>(shared_from_this(), streamId_, std::move(region), offset, window,
                                          static_cast<std::int64_t>(MappedLength()), writable);
}

void MemoryMappedRawFile::Dispose() {
  std::lock_guard<std::mutex> guard(lock_);
  // The destructor calls Dispose again after an explicit call; without this test the second pass
  // would repeat the teardown.
  if (isDisposed_) {
    return;
  }
  isDisposed_ = true;
  isOpenSucceed_ = false;
  errors_ = "Done Disposing of a memory mapped file";
  memoryMappedFile_.reset();
  if (!countedShared_) {
    return;
  }
  countedShared_ = false;
  try {
    std::lock_guard<std::mutex> tableGuard(SharedMapLock());
    auto found = SharedMaps().find(memMappedFileName_);
    // With two mappings of one map, the first Dispose takes Count from 2 to 1 and leaves the name;
    // the second reaches 0 and unlinks it if Owned is set. Owned stays set once a writer has
    // joined, so the name is removed even when a reader is the last to leave.
    if (found != SharedMaps().end() && --found->second.Count <= 0) {
      if (found->second.Owned) {
        Platform::SharedMemory::Unlink(memMappedFileName_);
      }
      SharedMaps().erase(found);
    }
  } catch (...) {
    // Disposal never fails; a name left behind is taken over by the next writer.
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
