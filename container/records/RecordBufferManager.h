#pragma once
// Chooses, once, the reader through which the records of one device stream are read: the
// stream's own view, or (for a view that prefers large reads) one in-memory copy of the whole
// record range made by the records' owner.
#include <cstdint>
#include <memory>

#include "container/io/IMemoryReader.h"
#include "container/records/IRecordRangeProvider.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

struct RecordRangeReader {
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> Reader;
  std::int32_t StartRecord = -1;
  std::int32_t EndRecord = -1;
};

class RecordBufferManager {
 public:
  // `provider` is asked for the whole-range copy during construction only.
  RecordBufferManager(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader, std::int64_t totalLength,
                      std::int32_t firstRecord, std::int32_t lastRecord,
                      const Facade::Interfaces::IRecordRangeProvider& provider, bool zeroBased, bool singleBuffer);

  // The reader for a record; the same answer for every record once constructed.
  RecordRangeReader FindReader(std::int32_t record) const;
  // Bytes of the stream: the view's Length less its InitialOffset, no further than its window.
  std::int64_t Available() const noexcept { return available_; }
  bool SingleBuffer() const noexcept { return singleBuffer_; }
  bool MultiBuffer() const noexcept { return false; }
  bool ZeroBased() const noexcept { return zeroBased_; }
  std::int32_t MinRecord() const noexcept { return zeroBased_ ? 0 : 1; }
  std::int32_t RecordsPerBatch() const noexcept { return 0; }
  // Nothing is held in batches, so there is nothing to empty; kept for the owners' rebuilds.
  void Clean() {}

 private:
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> accessor_;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> allDataReader_;
  std::int64_t available_ = 0;
  std::int32_t firstRecord_ = 0;
  std::int32_t lastRecord_ = -1;
  bool zeroBased_ = true;
  bool singleBuffer_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
