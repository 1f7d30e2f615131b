#pragma once
// One reader shared by every thread of a file that is still being written. The shared reader
// keeps one device selection, so each thread reads through an accessor of its own that takes
// this object's monitor for every call and first puts the shared reader on the accessor's
// device.
#include <cstdint>
#include <memory>
#include <mutex>

#include "data/core/IRawCache.h"
#include "data/reader/Device.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadAccessor.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class ThreadSafeRawFileAccess : public virtual Data::Interfaces::IRawCache,
                                public virtual Data::Interfaces::IRawFileThreadAccessor,
                                public std::enable_shared_from_this<ThreadSafeRawFileAccess> {
 public:
  class RawFileThreadAccessor;

  // Over a reader with the extended reads (the one the thread manager uses).
  explicit ThreadSafeRawFileAccess(std::shared_ptr<Data::Interfaces::IRawDataExtended> rawFile);
  // Over a plain reader: its accessors cannot serve the extended reads and fail them as not
  // supported.
  explicit ThreadSafeRawFileAccess(std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile);
  ThreadSafeRawFileAccess(const ThreadSafeRawFileAccess&) = delete;
  ThreadSafeRawFileAccess& operator=(const ThreadSafeRawFileAccess&) = delete;

  // A new accessor starting on the shared reader's current device and flag. The object must
  // be owned by a shared_ptr: its accessors keep it alive.
  std::shared_ptr<Data::Interfaces::IRawDataExtended> CreateThreadAccessor() override;

  // Straight to the shared reader, without the monitor.
  void SetCaching(Data::Interfaces::RawCacheItem item, std::int32_t limit, bool useCloning = false) override;
  void ClearCache(Data::Interfaces::RawCacheItem item) override;
  std::int32_t Cached(Data::Interfaces::RawCacheItem item) override;

 private:
  // Both called with the monitor held. The record changes only after the shared reader took
  // the change, so it always says what the shared reader has and an equal request can be
  // skipped.
  void SelectInstrument(Data::Business::Device instrumentType, std::int32_t instrumentIndex);
  void IncludeReferenceAndExceptionData(bool flag);

  std::shared_ptr<Data::Interfaces::IRawDataExtended> rawFileExtended_;
  std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile_;
  Data::Business::Device instrumentType_ = Data::Business::Device::Other;
  std::int32_t instrumentIndex_ = -1;
  bool includeReferenceAndExceptionData_ = false;
  // Re-entrant: a guarded member may reach other guarded members of the same accessor.
  std::recursive_mutex monitor_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
