/*
 * Opens a raw file once and hands out one reader per thread on request. The constructor picks the
 * strategy: a file still in acquisition is served through a single shared reader, a finished one
 * through LocklessReader on the same loader. CreateThreadAccessor only forwards to that choice,
 * and Dispose ends it for good.
 */
#include "devices/access/ThreadManager.h"

#include <exception>
#include <utility>

#include "base/Exceptions.h"
#include "devices/access/LocklessReader.h"
#include "devices/access/ThreadSafeRawFileAccess.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderFactory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

ThreadManager::ThreadManager(const std::string& fileName, bool randomAccess,
                             std::shared_ptr<IViewCollectionManager> manager) {
  if (Platform::IsBlank(fileName)) throw Data::ArgumentException("File path is empty or null!");
  _rawFileLoader =
      RawFileLoaderFactory::CreateLoader(RawFileAccess::ApplyFileNameRule(fileName), randomAccess, std::move(manager));
  // A loader with an error is not asked for its file information and takes the LocklessReader
  // path.
  const auto info = _rawFileLoader->HasError() ? nullptr : _rawFileLoader->RawFileInformation();
  if (info && info->IsInAcquisition()) {
    // A growing file is re-read under its one reader, so every thread goes through that one.
    auto shared = RawFileAccess::Create(_rawFileLoader);
    // Kept so that Dispose can close the shared reader before the loader; it stays null for a
    // finished file.
    _fileReaderAdapter = shared;
    _rawFileThreadAccess = std::make_shared<ThreadSafeRawFileAccess>(
        std::shared_ptr<Data::Interfaces::IRawDataExtended>(std::move(shared)));
  } else {
    _rawFileThreadAccess = std::make_shared<LocklessReader>(_rawFileLoader);
  }
}

std::shared_ptr<Data::Interfaces::IRawDataExtended> ThreadManager::CreateThreadAccessor() {
  if (_disposed) return nullptr;
  return _rawFileThreadAccess->CreateThreadAccessor();
}

void ThreadManager::Dispose() {
  if (_disposed) return;
  // Set before any clean-up, so a second call does nothing even if the first one threw.
  _disposed = true;
  // The loader is closed even when the shared reader fails to let go of it.
  std::exception_ptr failure;
  if (_fileReaderAdapter) {
    try {
      _fileReaderAdapter->Dispose();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  _rawFileLoader->Dispose();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
