#include "devices/loading/ReaderFactoryFunctions.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/files/FactoryNames.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadManager.h"
#include "data/reader/ObjectFactory.h"
#include "data/records/IFileHeader.h"
#include "devices/access/MirevoAdapter.h"
#include "methods/MethodFactoryFunctions.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

void RegisterReaderFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  using Data::ObjectFactoryRegistry;
  // A memory-mapped reader with no view manager and no device selected.
  ObjectFactoryRegistry::Register(Names::RawFileAdapter, Names::RawFileOpener, [](const std::vector<std::any>& arguments) {
    return std::any(MirevoAdapter::FileFactory(std::any_cast<const std::string&>(arguments.at(0))));
  });
  // A thread manager over a memory-mapped file.
  ObjectFactoryRegistry::Register(Names::RawFileAdapter, Names::ThreadManagerOpener, [](const std::vector<std::any>& arguments) {
    return std::any(MirevoAdapter::ThreadedFileFactory(std::any_cast<const std::string&>(arguments.at(0))));
  });
  ObjectFactoryRegistry::Register(Names::RawFileAdapter, Names::FileHeaderOpener, [](const std::vector<std::any>& arguments) {
    return std::any(MirevoAdapter::FileHeaderFactory(std::any_cast<const std::string&>(arguments.at(0))));
  });
  StructWrappers::RegisterMethodFactoryFunctions();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
