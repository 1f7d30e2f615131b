/*
 * Keeps a control block in shared memory and a local copy of it in step. Counter changes go
 * through AddShared, and its result is then stored in the local copy under the mutex, which guards
 * that copy and not the shared memory. The constructor opens the view and counts this party before
 * it reads or resets the block. Exceptions caught in the update and read methods end up in the
 * block's errors, and once the view is gone these methods do nothing or return false.
 */
#include "container/shared/BufferInfo.h"

#include <vector>

#include "base/Exceptions.h"
#include "container/io/IMemoryReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/shared/SharedMemHelper.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

using FileIoStructs::BufferInfoFieldOffset;

BufferInfo::BufferInfo(const Platform::Guid& deviceId, const std::string& fileName, const std::string& objectName,
                       bool creatable, std::int32_t elementSize, std::string_view mask)
    : bufInfoStructSize_(Utilities::StructSize(StructType::BufferInfoStructType)) {
  const std::string name = fileName + objectName + std::string(mask);
  memMapAccessor_ = SharedMemHelper::CreateSharedBufferAccessor(deviceId, name, bufInfoStructSize_, creatable, errors_);
  if (!memMapAccessor_) {
    return;
  }
  // Must run before the reset below, which takes the reference count from the local copy this call
  // has just updated.
  IncrementReferenceCount();
  if (!creatable) {
    Refresh();
    return;
  }
  try {
    // The mutex is not recursive. StoreShared and AddShared do not lock it, so they may be called
    // while it is held; IncrementNumElements or Refresh would deadlock here.
    std::lock_guard<std::mutex> guard(lock_);
    const std::int32_t references = bufferInfo_.ReferenceCount;
    bufferInfo_ = {};
    bufferInfo_.Size = elementSize;
    bufferInfo_.ReferenceCount = references;
    // The fields nobody updates are cleared plainly; the counted ones by atomic steps, and the
    // reference count, which readers change meanwhile, is left to their steps.
    std::vector<std::uint8_t> zeros(FileIoStructs::BufferInfoStruct::kSize, 0);
    // The three writes cover bytes 4 to 23, 28 to 39 and 44 to 47. The gaps they leave are
    // NumElements at 0, Size at 24 and ReferenceCount at 40.
    memMapAccessor_->WriteBlock(4, std::span<const std::uint8_t>(zeros).subspan(4, 20));
    memMapAccessor_->WriteBlock(28, std::span<const std::uint8_t>(zeros).subspan(28, 12));
    memMapAccessor_->WriteBlock(44, std::span<const std::uint8_t>(zeros).subspan(44, 4));
    StoreShared(BufferInfoFieldOffset::Size, elementSize);
    StoreShared(BufferInfoFieldOffset::NumElements, 0);
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
  }
}

BufferInfo::~BufferInfo() { Dispose(); }

// Callers use the result as the value after the step, so a delta of 0 serves as an atomic load.
// The view must exist; callers check that first.
std::int32_t BufferInfo::AddShared(std::int64_t offset, std::int32_t delta) {
  return memMapAccessor_->AddInt(offset, delta);
}

void BufferInfo::StoreShared(std::int64_t offset, std::int32_t value) {
  // Only the writer changes these fields; stepping by the difference keeps every access to
  // them atomic for the readers that load them meanwhile.
  const std::int32_t current = AddShared(offset, 0);
  // Subtracting as unsigned avoids signed overflow when the two values lie far apart. Going from 5
  // to 0 gives a step of -5.
  AddShared(offset, static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(current)));
}

bool BufferInfo::HasReference() {
  // False also covers a missing view or an error recorded earlier, so it does not prove that the
  // shared count is zero.
  if (errors_.HasError() || !memMapAccessor_) {
    return false;
  }
  try {
    const std::int32_t references = AddShared(BufferInfoFieldOffset::ReferenceCount, 0);
    std::lock_guard<std::mutex> guard(lock_);
    bufferInfo_.ReferenceCount = references;
    return references > 0;
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
    return false;
  }
}

std::int32_t BufferInfo::Size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return bufferInfo_.Size;
}

FileIoStructs::BufferInfoStruct BufferInfo::Local() const {
  std::lock_guard<std::mutex> guard(lock_);
  return bufferInfo_;
}

void BufferInfo::IncrementNumElements() {
  if (!memMapAccessor_) return;
  try {
    // The stored count is the one the shared step returned, not the local copy plus one, so the
    // copy follows the shared block.
    const std::int32_t count = AddShared(BufferInfoFieldOffset::NumElements, 1);
    std::lock_guard<std::mutex> guard(lock_);
    bufferInfo_.NumElements = count;
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
  }
}

void BufferInfo::IncrementReferenceCount() {
  if (!memMapAccessor_) return;
  try {
    const std::int32_t count = AddShared(BufferInfoFieldOffset::ReferenceCount, 1);
    std::lock_guard<std::mutex> guard(lock_);
    bufferInfo_.ReferenceCount = count;
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
  }
}

// Dispose does not call this, and after Dispose it has no effect, so a party that wants to be
// uncounted must call it first.
void BufferInfo::DecrementReferenceCount() {
  if (!memMapAccessor_) return;
  try {
    const std::int32_t count = AddShared(BufferInfoFieldOffset::ReferenceCount, -1);
    std::lock_guard<std::mutex> guard(lock_);
    bufferInfo_.ReferenceCount = count;
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
  }
}

void BufferInfo::SetDataBlockSize(std::int32_t size) {
  if (!memMapAccessor_) return;
  try {
    {
      // The lock ends before the shared step. If that step fails, the local copy already holds the
      // new size and the error is recorded.
      std::lock_guard<std::mutex> guard(lock_);
      bufferInfo_.Size = size;
    }
    StoreShared(BufferInfoFieldOffset::Size, size);
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
  }
}

bool BufferInfo::Refresh() {
  if (!memMapAccessor_) {
    return false;
  }
  try {
    FileIoStructs::BufferInfoStruct read;
    const std::vector<std::uint8_t> bytes = memMapAccessor_->ReadBytes(0, static_cast<std::int32_t>(read.kSize));
    if (bytes.size() < read.kSize) {
      throw Data::IndexOutOfRangeException("The shared control block is shorter than 48 bytes.");
    }
    // The order must match the byte layout, since entry i is loaded from byte 4 * i: Size is entry
    // 6 at byte 24, ReferenceCount entry 10 at byte 40.
    std::int32_t* fields[] = {&read.NumElements, &read.StartIndex, &read.EndIndex,   &read.StartOffset,
                              &read.EndOffset,   &read.Current,    &read.Size,       &read.Block,
                              &read.FileHandle,  &read.RandomOrder, &read.ReferenceCount, &read.InAcquisition};
    for (std::size_t i = 0; i < 12; ++i) {
      *fields[i] = FileIoStructs::LittleEndian::Load<std::int32_t>(bytes.data() + 4 * i);
    }
    // The counted fields are loaded whole, never torn by the steps of other parties.
    read.NumElements = AddShared(BufferInfoFieldOffset::NumElements, 0);
    read.Size = AddShared(BufferInfoFieldOffset::Size, 0);
    read.ReferenceCount = AddShared(BufferInfoFieldOffset::ReferenceCount, 0);
    std::lock_guard<std::mutex> guard(lock_);
    // The copy is replaced in one assignment after all loads succeeded, so a failed refresh keeps
    // the previous values.
    bufferInfo_ = read;
    return true;
  } catch (const std::exception& error) {
    errors_.UpdateError(error);
    return false;
  }
}

void BufferInfo::Dispose() {
  if (disposed_) {
    return;
  }
  // Set before any work, so the destructor does nothing after an explicit Dispose, even one that
  // failed halfway.
  disposed_ = true;
  if (!memMapAccessor_) {
    return;
  }
  try {
    // The stream id has to be fetched while the accessor still exists, because Close needs it
    // after the accessor has been released.
    const std::string streamId = memMapAccessor_->StreamId();
    memMapAccessor_->Dispose();
    memMapAccessor_.reset();
    Readers::MemoryMappedRawFileManager::Instance()->Close(streamId);
  } catch (...) {
    // Disposal never fails.
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
