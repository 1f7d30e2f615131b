#include "devices/loading/ReaderFactoryFunctions.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/files/FactoryNames.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/ObjectFactory.h"
#include "data/records/IFileHeader.h"
#include "devices/loading/FileHeaderLoader.h"
#include "devices/loading/RawFileAccess.h"
#include "methods/MethodFactoryFunctions.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

void RegisterReaderFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  using Data::ObjectFactoryRegistry;
  // A memory-mapped reader with no view manager and no device selected.
  ObjectFactoryRegistry::Register(Names::RawFileAdapter, Names::RawFileOpener, [](const std::vector<std::any>& arguments) {
    std::shared_ptr<Data::Interfaces::IRawDataPlus> reader =
        RawFileAccess::Create(std::any_cast<const std::string&>(arguments.at(0)), false, nullptr);
    return std::any(reader);
  });
  ObjectFactoryRegistry::Register(Names::RawFileAdapter, Names::FileHeaderOpener, [](const std::vector<std::any>& arguments) {
    std::shared_ptr<Data::Interfaces::IFileHeader> header = std::make_shared<StructWrappers::FileHeader>(
        FileHeaderLoader::LoadFromFile(std::any_cast<const std::string&>(arguments.at(0))));
    return std::any(header);
  });
  StructWrappers::RegisterMethodFactoryFunctions();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
