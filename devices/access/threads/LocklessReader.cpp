/*
 * Makes a new reader object on each request over one shared loader, which is checked for null once
 * at construction, so CreateThreadAccessor passes it on without a test.
 */
#include "devices/access/threads/LocklessReader.h"

#include <utility>

#include "base/Exceptions.h"
#include "devices/access/RawFileAccessBase.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

LocklessReader::LocklessReader(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader)
    : fileLoader_(std::move(loader)) {
  if (!fileLoader_) throw Data::ArgumentNullException("loader");
}

std::shared_ptr<Data::Interfaces::IRawDataExtended> LocklessReader::CreateThreadAccessor() {
  return std::make_shared<RawFileAccessBase>(fileLoader_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
