/*
 * Binds factory names to functions that open or create method, sequence and processing objects.
 * Each registration pairs two names with a lambda that calls one static function, passing on
 * arguments unpacked from std::any where there are some, and wraps the result in std::any again.
 * Registering opens no file; that is left to the call of a lambda.
 */
#include "methods/MethodFactoryFunctions.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/files/FactoryNames.h"
#include "data/reader/ObjectFactory.h"
#include "methods/instrument/InstrumentMethodFileReader.h"
#include "methods/sequence/SequenceFileAccess.h"
#include "methods/sequence/SequenceFileWriter.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "methods/instrument/writing/RawFileInstrumentMethodAccessor.h"
#include "methods/processingmethod/ProcessingMethodFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void RegisterMethodFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  Data::ObjectFactoryRegistry::Register(
      Names::InstrumentMethodReader, Names::InstrumentMethodOpener, [](const std::vector<std::any>& arguments) {
        // The argument must hold a std::string: any_cast matches the exact type, so a const char*
        // raises std::bad_any_cast, and an empty list makes at(0) throw std::out_of_range.
        return std::any(InstrumentMethodFileReader::OpenMethod(std::any_cast<const std::string&>(arguments.at(0))));
      });
  Data::ObjectFactoryRegistry::Register(
      Names::SequenceReader, Names::SequenceOpener, [](const std::vector<std::any>& arguments) {
        // std::any accepts only copyable values, and whoever unpacks the result must name the
        // exact type that OpenSequence returns, not a base of it.
        return std::any(SequenceFileReader::OpenSequence(std::any_cast<const std::string&>(arguments.at(0))));
      });
  Data::ObjectFactoryRegistry::Register(
      Names::SequenceFileWriterAdapter, Names::SequenceFileWriterCreator,
      [](const std::vector<std::any>& arguments) {
        // The second argument must be a real bool; an int 1 would fail the cast. The type list
        // below states the same order and must change along with these casts.
        return std::any(Writers::SequenceFileWriterAdapter::CreateSequenceFileWriter(
            std::any_cast<const std::string&>(arguments.at(0)), std::any_cast<bool>(arguments.at(1))));
      },
      {typeid(std::string), typeid(bool)});
  Data::ObjectFactoryRegistry::Register(
      Names::InstrumentMethodWriterAdapter, Names::InstrumentMethodWriterCreator,
      [](const std::vector<std::any>& arguments) {
        return std::any(Writers::InstrumentMethodWriterAdapter::CreateInstrumentMethodWriter(
            std::any_cast<const std::string&>(arguments.at(0))));
      });
  // Takes no arguments, as the empty list at the end states; the lambda ignores whatever it is
  // given.
  Data::ObjectFactoryRegistry::Register(
      Names::DeviceMethodAdapter, Names::DeviceMethodCreator,
      [](const std::vector<std::any>&) { return std::any(Writers::DeviceMethodAdapter::CreateDeviceMethod()); }, {});
  Data::ObjectFactoryRegistry::Register(
      Names::InstrumentMethodExporterAdapter, Names::InstrumentMethodExporterOpener,
      [](const std::vector<std::any>& arguments) {
        return std::any(
            Writers::InstrumentMethodExporterAdapter::OpenRawFile(std::any_cast<const std::string&>(arguments.at(0))));
      });
  Data::ObjectFactoryRegistry::Register(
      Names::ProcessingMethodReader, Names::ProcessingMethodOpener, [](const std::vector<std::any>& arguments) {
        return std::any(
            ProcessingMethodFileReader::OpenProcessingMethod(std::any_cast<const std::string&>(arguments.at(0))));
      });
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
