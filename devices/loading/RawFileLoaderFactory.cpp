/*
 * Makes a mapping loader unless random access is asked for, and falls back to mapping when the
 * random-access loader reports the file as not supported.
 */
#include "devices/loading/RawFileLoaderFactory.h"

#include "base/Exceptions.h"
#include "devices/loading/MemoryMappingRawFileLoader.h"
#include "devices/loading/RandomAccessRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<Facade::Interfaces::IRawFileLoader> RawFileLoaderFactory::CreateLoader(
    const std::string& fileName, bool randomAccess, std::shared_ptr<IViewCollectionManager> manager) {
  if (!randomAccess) return std::make_shared<MemoryMappingRawFileLoader>(fileName);
  if (!manager) throw Data::ArgumentNullException("manager");
  try {
    return std::make_shared<RandomAccessRawFileLoader>(fileName, std::move(manager));
  } catch (const Data::NotSupportedException&) {
    // A file still in acquisition ends up here; only fileName is used, since manager may already
    // have been moved from.
    return std::make_shared<MemoryMappingRawFileLoader>(fileName);
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
