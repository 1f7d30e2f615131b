#pragma once
// Opens one raw file for many threads and hands each thread a reader of its own: a lockless
// reader over the shared loader for a finished file (or one that failed to load), an accessor
// of one shared, locked reader for a file still in acquisition. The choice is made once, at
// construction, for the manager's whole life.
#include <memory>
#include <string>

#include "container/io/IViewCollectionManager.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/IRawFileThreadManager.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class ThreadManager : public virtual Data::Interfaces::IRawFileThreadManager {
 public:
  // Fails for a blank path; problems of the file itself reach the readers as the file error.
  // Random access needs a manager (the loader's rule).
  ThreadManager(const std::string& fileName, bool randomAccess, std::shared_ptr<IViewCollectionManager> manager);
  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;
  // Not disposed here: readers still in use keep the loader alive, and the loader closes
  // itself when the last of them lets go.
  ~ThreadManager() override = default;

  // A new reader for the calling thread; none once the manager is disposed. Safe to call from
  // several threads at once, but not together with Dispose.
  std::shared_ptr<Data::Interfaces::IRawDataExtended> CreateThreadAccessor() override;

  // Closes the shared reader and the loader, whatever readers still use it; the readers
  // handed out must not be used afterwards. Later calls do nothing.
  void Dispose() override;

 private:
  std::shared_ptr<Data::Interfaces::IRawFileThreadAccessor> rawFileThreadAccess_;
  std::shared_ptr<Facade::Interfaces::IRawFileLoader> rawFileLoader_;
  std::shared_ptr<Data::Interfaces::IRawDataExtended> fileReaderAdapter_;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
