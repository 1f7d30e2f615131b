/*
 * Builds the loader, looks once at the acquisition state and fills rawFileThreadAccess_ to suit,
 * so that CreateThreadAccessor needs no branch of its own. fileReaderAdapter_ is set only for a
 * file in acquisition, and Dispose closes that reader before the loader beneath it.
 */
#include "devices/access/threads/ThreadManager.h"

#include <exception>
#include <utility>

#include "base/Exceptions.h"
#include "devices/access/threads/LocklessReader.h"
#include "devices/access/threads/ThreadSafeRawFileAccess.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderFactory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

ThreadManager::ThreadManager(const std::string& fileName, bool randomAccess,
                             std::shared_ptr<IViewCollectionManager> manager) {
  if (Platform::IsBlank(fileName)) throw Data::ArgumentException("File path is empty or null!");
  rawFileLoader_ =
      RawFileLoaderFactory::CreateLoader(RawFileAccess::ApplyFileNameRule(fileName), randomAccess, std::move(manager));
  // After a load error the information is not asked for; info stays null and the file takes the
  // lockless path.
  const auto info = rawFileLoader_->HasError() ? nullptr : rawFileLoader_->RawFileInformation();
  if (info && info->IsInAcquisition()) {
    // A growing file is re-read under its one reader, so every thread goes through that one.
    auto shared = RawFileAccess::Create(rawFileLoader_);
    fileReaderAdapter_ = shared;
    // Naming the pointer type selects the constructor that also keeps the extended reader; through
    // the plain one, accessors would refuse the extended reads.
    rawFileThreadAccess_ = std::make_shared<ThreadSafeRawFileAccess>(
        std::shared_ptr<Data::Interfaces::IRawDataExtended>(std::move(shared)));
  } else {
    rawFileThreadAccess_ = std::make_shared<LocklessReader>(rawFileLoader_);
  }
}

std::shared_ptr<Data::Interfaces::IRawDataExtended> ThreadManager::CreateThreadAccessor() {
  if (disposed_) return nullptr;
  return rawFileThreadAccess_->CreateThreadAccessor();
}

void ThreadManager::Dispose() {
  if (disposed_) return;
  // Set before the closing starts, so a call after a failed close does not try again.
  disposed_ = true;
  // The loader is closed even when the shared reader fails to let go of it.
  std::exception_ptr failure;
  if (fileReaderAdapter_) {
    try {
      fileReaderAdapter_->Dispose();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  rawFileLoader_->Dispose();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
