/*
 * Hands out views onto mapped files and keeps one registered mapping per key, so that requests for
 * the same stream share it. A view request builds the key, force-closes the old mapping during
 * acquisition, finds or creates the mapping, and asks it for the view. lock_ guards both the
 * mapping table and the error texts, while creating and disposing a mapping happen outside it.
 * Failures to open come back as null, with their text kept for GetErrors until Close is called for
 * that key.
 */
#include "container/io/MemoryMappedRawFileManager.h"

#include "container/io/MemMapAccessor.h"
#include "container/io/StreamHelper.h"
#include "base/Exceptions.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<IViewCollectionManager> MemoryMappedRawFileManager::Instance() {
  // A function-local static is initialised once even when several threads arrive together. The
  // constructor is public, so a manager made directly has its own, separate registry.
  static const std::shared_ptr<IViewCollectionManager> instance = std::make_shared<MemoryMappedRawFileManager>();
  return instance;
}

std::shared_ptr<MemoryMappedRawFile> MemoryMappedRawFileManager::GetMemoryMappedFile(const Platform::Guid& loaderId,
                                                                                     const std::string& mapName,
                                                                                     DataFileAccessMode accessMode,
                                                                                     PersistenceMode type,
                                                                                     std::int64_t size) {
  const std::string key = StreamHelper::MappingKey(loaderId, mapName);
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A registered mapping is returned as it stands: accessMode, type and size matter only to the
    // call that creates it.
    auto found = memoryMappedFiles_.find(key);
    if (found != memoryMappedFiles_.end()) {
      found->second->IncrementRefCount();
      return found->second;
    }
  }
  // Mapping may retry for a while; other streams are not held up meanwhile.
  auto created = std::make_shared<MemoryMappedRawFile>(loaderId, mapName, accessMode, type, size);
  std::shared_ptr<MemoryMappedRawFile> winner;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!created->IsOpenSucceed()) {
      // A failed mapping is never registered, so the next request for this key tries to map again.
      lastErrors_[key] = created->Errors();
      return nullptr;
    }
    // The lock was released while mapping, so the key may have been taken since the first lookup.
    // try_emplace leaves an existing entry untouched, and created is passed as a copy so that it
    // can still be disposed below.
    auto [position, inserted] = memoryMappedFiles_.try_emplace(key, created);
    if (inserted) {
      return created;
    }
    // Another thread registered the stream first: its mapping is the one that survives.
    winner = position->second;
    // Counted while lock_ is held: Close checks the count under the same lock, so an unforced
    // Close cannot drop the winner between lookup and increment.
    winner->IncrementRefCount();
  }
  created->Dispose();
  return winner;
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemoryMappedRawFileManager::GetRandomAccessViewer(
    const Platform::Guid& loaderId, const std::string& dataName, std::int64_t offset, std::int64_t size,
    bool inAcquisition, DataFileAccessMode accessMode, PersistenceMode type) {
  const std::string key = StreamHelper::MappingKey(loaderId, dataName);
  if (inAcquisition) {
    // Map again at the file's current length.
    Close(key, true);
  }
  auto mapping = GetMemoryMappedFile(loaderId, dataName, accessMode, type, size);
  if (!mapping) {
    return nullptr;
  }
  // Only this overload derives writability from the Write flag; the one without a range passes
  // false.
  auto view = mapping->GetRandomAccessViewer(offset, size, HasFlag(accessMode, DataFileAccessMode::Write));
  if (!view) {
    // No view holds the reference just taken.
    mapping->DecrementRefCount();
    std::lock_guard<std::mutex> guard(lock_);
    // The mapping itself stays registered; only this request failed. The lock is taken just for
    // the error text.
    lastErrors_[key] = "The requested view does not lie inside the mapped file.";
    return nullptr;
  }
  return view;
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemoryMappedRawFileManager::GetRandomAccessViewer(
    const Platform::Guid& id, const std::string& fileName, bool inAcquisition, DataFileAccessMode accessMode,
    PersistenceMode type) {
  const std::string key = StreamHelper::MappingKey(id, fileName);
  // Close takes lock_ itself and std::mutex is not recursive, so this must run before any lock is
  // held here. Forcing it drops the entry even while other holders are counted.
  if (inAcquisition) {
    Close(key, true);
  }
  auto mapping = GetMemoryMappedFile(id, fileName, accessMode, type, 0);
  if (!mapping) {
    return nullptr;
  }
  auto view = mapping->GetRandomAccessViewer(false);
  if (!view) {
    // Gives back the reference taken by GetMemoryMappedFile, as otherwise the count would stay
    // above zero and an unforced Close would keep the mapping registered.
    mapping->DecrementRefCount();
    return nullptr;
  }
  return view;
}

// streamId must be the key built by StreamHelper::MappingKey, not the bare data name, unless the
// GUID is empty.
void MemoryMappedRawFileManager::Close(const std::string& streamId, bool forceToClose) {
  if (Platform::IsBlank(streamId)) {
    return;
  }
  std::shared_ptr<MemoryMappedRawFile> closing;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = memoryMappedFiles_.find(streamId);
    if (found == memoryMappedFiles_.end()) {
      // Nothing is mapped, but a failed open may have left its text under this key.
      lastErrors_.erase(streamId);
      return;
    }
    // With a count of 2, an unforced call returns here and changes nothing, error text included; a
    // forced call goes on to remove the entry.
    if (found->second->GetRefCount() > 0 && !forceToClose) {
      return;
    }
    // Moved out before the erase so that the mapping outlives its table entry and can be disposed
    // after the lock is released.
    closing = std::move(found->second);
    memoryMappedFiles_.erase(found);
    lastErrors_.erase(streamId);
  }
  // Views still alive keep the mapped memory; disposing only unregisters the mapping.
  closing->Dispose();
}

bool MemoryMappedRawFileManager::IsOpen(const std::string& streamId) {
  if (Platform::IsBlank(streamId)) {
    return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  auto found = memoryMappedFiles_.find(streamId);
  if (found == memoryMappedFiles_.end()) {
    // A stream whose mapping failed also ends here, since it was not registered; GetErrors holds
    // the reason.
    throw Data::KeyNotFoundException("The given key '" + streamId + "' was not present in the dictionary.");
  }
  return found->second->IsOpenSucceed();
}

std::string MemoryMappedRawFileManager::GetErrors(const std::string& streamId) {
  if (Platform::IsBlank(streamId)) {
    return {};
  }
  std::lock_guard<std::mutex> guard(lock_);
  // Uses find because operator[] would insert an empty entry for each unknown key.
  auto found = lastErrors_.find(streamId);
  return found == lastErrors_.end() ? std::string() : found->second;
}

// Does not raise the reference count, so holding the result does not stop an unforced Close from
// unregistering the mapping.
std::shared_ptr<MemoryMappedRawFile> MemoryMappedRawFileManager::GetMapping(const std::string& streamId) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = memoryMappedFiles_.find(streamId);
  return found == memoryMappedFiles_.end() ? nullptr : found->second;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
