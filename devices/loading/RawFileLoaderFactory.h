#pragma once
#include <memory>
#include <string>

#include "container/io/IViewCollectionManager.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Chooses the loader of a raw file.
class RawFileLoaderFactory {
 public:
  // Memory mapping unless random access is asked for; random access needs a manager, and a
  // file still in acquisition falls back to memory mapping.
  static std::shared_ptr<Facade::Interfaces::IRawFileLoader> CreateLoader(
      const std::string& fileName, bool randomAccess, std::shared_ptr<IViewCollectionManager> manager);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
