/*
 * Holds one process-wide set of reader functions behind a mutex. Register replaces the whole set,
 * and Registered hands it out once it is filled.
 */
#include "methods/processingmethod/StoredFilterReaders.h"

#include <mutex>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

namespace {
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
StoredFilterReaders& Readers() {
  static StoredFilterReaders readers;
  return readers;
}
}  // namespace

void StoredFilterReaders::Register(StoredFilterReaders readers) {
  std::lock_guard guard(Lock());
  Readers() = std::move(readers);
}

const StoredFilterReaders& StoredFilterReaders::Registered() {
  std::lock_guard guard(Lock());
  // Both functions must be set; a set with just one of them counts as unregistered.
  if (!Readers().ReadScanEvent || !Readers().SkipFilter) {
    throw Data::InvalidOperationException("no reader of stored scan events is registered");
  }
  return Readers();
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
