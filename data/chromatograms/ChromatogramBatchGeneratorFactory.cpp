/*
 * Keeps one process-wide creator function behind a mutex and calls it for each new generator.
 */
#include "data/chromatograms/ChromatogramBatchGeneratorFactory.h"

#include <mutex>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
// Function-local statics are built on first use, so Register works even during static
// initialisation of another file.
std::mutex& CreatorMutex() {
  static std::mutex mutex;
  return mutex;
}
ChromatogramBatchGeneratorFactory::Creator& TheCreator() {
  static ChromatogramBatchGeneratorFactory::Creator creator;
  return creator;
}
}  // namespace

void ChromatogramBatchGeneratorFactory::Register(Creator creator) {
  std::lock_guard lock(CreatorMutex());
  TheCreator() = std::move(creator);
}

std::shared_ptr<Interfaces::IChromatogramBatchGenerator> ChromatogramBatchGeneratorFactory::Create() {
  Creator creator;
  {
    // Copy under the lock, call outside it: a creator that itself calls Register does not
    // deadlock.
    std::lock_guard lock(CreatorMutex());
    creator = TheCreator();
  }
  if (!creator) throw InvalidOperationException("No chromatogram generator is registered.");
  return creator();
}

}  // namespace VelmorPexton::Corvane::Data::Business
