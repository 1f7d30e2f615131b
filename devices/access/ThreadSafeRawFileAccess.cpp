/*
 * Lets many thread accessors work on one shared reader while recording which instrument and which
 * reference-data setting that reader currently has. The record starts from the reader's own state,
 * and a request that matches it is skipped. Each accessor holds this object through
 * shared_from_this, so it must already be owned by a shared_ptr when CreateThreadAccessor is
 * called.
 */
#include "devices/access/ThreadSafeRawFileAccess.h"

#include <utility>

#include "base/Exceptions.h"
#include "devices/access/RawFileThreadAccessor.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;

ThreadSafeRawFileAccess::ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataExtended> rawFile)
    : ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataPlus>(rawFile)) {
  // The delegated constructor received its own copy of the pointer and has already refused null,
  // so moving it here is fine.
  _rawFileExtended = std::move(rawFile);
}

ThreadSafeRawFileAccess::ThreadSafeRawFileAccess(std::shared_ptr<DI::IRawDataPlus> rawFile)
    : _rawFile(std::move(rawFile)) {
  if (!_rawFile) throw Data::ArgumentNullException("rawFile");
  _includeReferenceAndExceptionData = _rawFile->IncludeReferenceAndExceptionData();
  const auto selected = _rawFile->SelectedInstrument();
  _instrumentType = selected.DeviceType();
  _instrumentIndex = selected.InstrumentIndex();
}

std::shared_ptr<DI::IRawDataExtended> ThreadSafeRawFileAccess::CreateThreadAccessor() {
  return std::make_shared<RawFileThreadAccessor>(shared_from_this());
}

void ThreadSafeRawFileAccess::SelectInstrument(Data::Business::Device instrumentType, std::int32_t instrumentIndex) {
  if (instrumentType == _instrumentType && instrumentIndex == _instrumentIndex) return;
  // A refusal leaves the shared reader, and so the record, on the device it had.
  _rawFile->SelectInstrument(instrumentType, instrumentIndex);
  _instrumentType = instrumentType;
  _instrumentIndex = instrumentIndex;
}

void ThreadSafeRawFileAccess::IncludeReferenceAndExceptionData(bool flag) {
  if (flag == _includeReferenceAndExceptionData) return;
  // The reader is changed first; if it throws, the recorded flag still matches the reader's old
  // state and the next request is not skipped.
  _rawFile->SetIncludeReferenceAndExceptionData(flag);
  _includeReferenceAndExceptionData = flag;
}

void ThreadSafeRawFileAccess::SetCaching(DI::RawCacheItem item, std::int32_t limit, bool useCloning) {
  _rawFile->SetCaching(item, limit, useCloning);
}

void ThreadSafeRawFileAccess::ClearCache(DI::RawCacheItem item) { _rawFile->ClearCache(item); }

std::int32_t ThreadSafeRawFileAccess::Cached(DI::RawCacheItem item) { return _rawFile->Cached(item); }

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
