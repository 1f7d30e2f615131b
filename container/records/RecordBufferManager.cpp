/*
 * Settles in the constructor which reader serves the record table, so that FindReader can ignore
 * the record number and hand out one reader with the full record range.
 */
#include "container/records/RecordBufferManager.h"

#include "container/records/LogDecoder.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

RecordBufferManager::RecordBufferManager(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
                                         std::int64_t totalLength, std::int32_t firstRecord, std::int32_t lastRecord,
                                         const Facade::Interfaces::IRecordRangeProvider& provider, bool zeroBased,
                                         bool singleBuffer)
    : accessor_(std::move(reader)), firstRecord_(firstRecord), lastRecord_(lastRecord), zeroBased_(zeroBased) {
  if (accessor_) available_ = LogDecoder::Reach(*accessor_);
  // The length is already set above, so these early returns leave a usable manager that reads
  // through the stream's own view. With one-based numbering, a firstRecord of 0 ends here.
  if (!accessor_ || !accessor_->PreferLargeReads() || lastRecord < firstRecord || firstRecord < MinRecord()) return;
  if (singleBuffer && totalLength <= 0) {
    allDataReader_ = provider.CreateSubRangeReader(firstRecord, lastRecord);
    // A provider that returns null leaves the stream's view in use.
    singleBuffer_ = allDataReader_ != nullptr;
  }
}

RecordRangeReader RecordBufferManager::FindReader(std::int32_t record) const {
  (void)record;
  if (singleBuffer_) return {allDataReader_, firstRecord_, lastRecord_};
  return {accessor_, firstRecord_, lastRecord_};
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
