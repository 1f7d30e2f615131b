/*
 * Gives each caller a separate RawFileAccessBase over one shared loader, so each has its own
 * device selection and counts its own use of the loader.
 */
#include "devices/access/LocklessReader.h"

#include <utility>

#include "base/Exceptions.h"
#include "devices/access/RawFileAccessBase.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

LocklessReader::LocklessReader(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader)
    : _fileLoader(std::move(loader)) {
  if (!_fileLoader) throw Data::ArgumentNullException("loader");
}

std::shared_ptr<Data::Interfaces::IRawDataExtended> LocklessReader::CreateThreadAccessor() {
  return std::make_shared<RawFileAccessBase>(_fileLoader);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
