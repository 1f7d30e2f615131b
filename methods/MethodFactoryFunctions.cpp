#include "methods/MethodFactoryFunctions.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/files/FactoryNames.h"
#include "data/reader/ObjectFactory.h"
#include "methods/InstrumentMethodFileReader.h"
#include "methods/processing/ProcessingMethodFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void RegisterMethodFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  Data::ObjectFactoryRegistry::Register(
      Names::InstrumentMethodReader, Names::InstrumentMethodOpener, [](const std::vector<std::any>& arguments) {
        return std::any(InstrumentMethodFileReader::OpenMethod(std::any_cast<const std::string&>(arguments.at(0))));
      });
  Data::ObjectFactoryRegistry::Register(
      Names::ProcessingMethodReader, Names::ProcessingMethodOpener, [](const std::vector<std::any>& arguments) {
        return std::any(ProcessingMethodFileReader::OpenProcessingMethod(std::any_cast<const std::string&>(arguments.at(0))));
      });
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
