/*
 * Keeps a record of the device and flag the shared reader is on, so that accessors can ask for
 * theirs before each read and cost nothing when it is already in place. The constructor fills the
 * record from the reader itself; a wrong start value would make the first equal-looking request be
 * skipped.
 */
#include "devices/access/threads/ThreadSafeRawFileAccess.h"

#include <utility>

#include "base/Exceptions.h"
#include "devices/access/threads/RawFileThreadAccessor.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;

ThreadSafeRawFileAccess::ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataExtended> rawFile)
    : ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataPlus>(rawFile)) {
  // Moved only here, because the delegated constructor must first get its own copy, check it for
  // null and read the selection.
  rawFileExtended_ = std::move(rawFile);
}

ThreadSafeRawFileAccess::ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataPlus> rawFile)
    : rawFile_(std::move(rawFile)) {
  if (!rawFile_) throw Data::ArgumentNullException("rawFile");
  includeReferenceAndExceptionData_ = rawFile_->IncludeReferenceAndExceptionData();
  const auto selected = rawFile_->SelectedInstrument();
  instrumentType_ = selected.DeviceType();
  instrumentIndex_ = selected.InstrumentIndex();
}

std::shared_ptr<DI::IRawDataExtended> ThreadSafeRawFileAccess::CreateThreadAccessor() {
  // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns this object.
  return std::make_shared<RawFileThreadAccessor>(shared_from_this());
}

void ThreadSafeRawFileAccess::SelectInstrument(Data::Business::Device instrumentType, std::int32_t instrumentIndex) {
  if (instrumentType == instrumentType_ && instrumentIndex == instrumentIndex_) return;
  // A refusal leaves the shared reader, and so the record, on the device it had.
  rawFile_->SelectInstrument(instrumentType, instrumentIndex);
  instrumentType_ = instrumentType;
  instrumentIndex_ = instrumentIndex;
}

void ThreadSafeRawFileAccess::IncludeReferenceAndExceptionData(bool flag) {
  if (flag == includeReferenceAndExceptionData_) return;
  // The reader comes first here too: if it throws, the old flag stays recorded and the next
  // request is tried again.
  rawFile_->SetIncludeReferenceAndExceptionData(flag);
  includeReferenceAndExceptionData_ = flag;
}

void ThreadSafeRawFileAccess::SetCaching(DI::RawCacheItem item, std::int32_t limit, bool useCloning) {
  rawFile_->SetCaching(item, limit, useCloning);
}

void ThreadSafeRawFileAccess::ClearCache(DI::RawCacheItem item) { rawFile_->ClearCache(item); }

std::int32_t ThreadSafeRawFileAccess::Cached(DI::RawCacheItem item) { return rawFile_->Cached(item); }

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
