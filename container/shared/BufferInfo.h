#pragma once
// The control block of one stream of a file in acquisition, shared between the writer that
// creates it and the readers that open it. Every shared field changes by atomic steps on the
// shared memory itself, so that parties in different processes never lose each other's
// counts; the block keeps a local copy of what it last read or wrote. Failures are recorded
// in the block's own errors, never thrown.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "container/io/IReadWriteAccessor.h"
#include "container/shared/BufferInfoStruct.h"
#include "container/shared/FieldNames.h"
#include "container/support/DeviceErrors.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class BufferInfo {
 public:
  // Opens (a writer, `creatable`: creates or takes over) the block named fileName + objectName
  // + mask and counts this party in it. A writer then resets the block: no elements, its
  // element size, the reference count kept; a reader reads it.
  BufferInfo(const Platform::Guid& deviceId, const std::string& fileName, const std::string& objectName,
             bool creatable, std::int32_t elementSize = 0,
             std::string_view mask = FileIoStructs::FieldNames::ControlBlockMask);
  ~BufferInfo();
  BufferInfo(const BufferInfo&) = delete;
  BufferInfo& operator=(const BufferInfo&) = delete;

  // Whether some party still counts itself in the shared block (read afresh).
  bool HasReference();
  bool HasError() const { return errors_.HasError(); }
  std::string ErrorMessage() const { return errors_.ErrorMessage(); }
  std::int32_t ErrorCode() const { return errors_.ErrorCode(); }
  const DeviceErrors& Errors() const { return errors_; }
  std::int32_t Size() const;
  // The local copy as last read or written.
  FileIoStructs::BufferInfoStruct Local() const;

  void IncrementNumElements();
  void DecrementReferenceCount();
  void SetDataBlockSize(std::int32_t size);
  // Reads the whole shared block into the local copy; false without a view.
  bool Refresh();
  // Gives the view back (once); the reference count stays as it is.
  void Dispose();

 private:
  void IncrementReferenceCount();
  std::int32_t AddShared(std::int64_t offset, std::int32_t delta);
  void StoreShared(std::int64_t offset, std::int32_t value);

  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> memMapAccessor_;
  DeviceErrors errors_;
  std::int32_t bufInfoStructSize_;
  FileIoStructs::BufferInfoStruct bufferInfo_;
  bool disposed_ = false;
  mutable std::mutex lock_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
