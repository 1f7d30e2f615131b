// The bound factories of the data layer. Each static factory binds its function once, on
// first use, and keeps that binding (or its absence) for the life of the process.
#include <algorithm>
#include <any>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/Exceptions.h"
#include "data/files/DeviceMethodFactory.h"
#include "data/files/FactoryNames.h"
#include "data/files/FileHeaderReaderFactory.h"
#include "data/files/InstrumentMethodExporterFactory.h"
#include "data/files/InstrumentMethodReaderFactory.h"
#include "data/files/InstrumentMethodWriterExtensions.h"
#include "data/files/InstrumentMethodWriterFactory.h"
#include "data/files/MirevoFactory.h"
#include "data/files/ProcessingMethodReaderFactory.h"
#include "data/files/RawFileFactory.h"
#include "data/files/SequenceFileReaderExtensions.h"
#include "data/files/SequenceFileReaderFactory.h"
#include "data/files/SequenceFileWriterFactory.h"
#include "data/reader/ObjectFactory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace DI = Interfaces;
namespace Names = FactoryNames;
using Types = ObjectFactoryRegistry::ParameterTypes;

std::shared_ptr<DI::IRawDataPlus> MirevoFactory::ReadFile(const std::string& fileName) {
  // A function-local static is built on the first call, and C++ makes other threads wait until
  // that is done; later calls reuse it. The extension-based openers below follow the same pattern
  // and differ in extension, adapter name, opener name and result type.
  static ObjectFactory<DI::IRawDataPlus> factory(".raw", Names::RawFileAdapter, Names::ReaderLibrary,
                                                 Names::RawFileOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::IRawFileThreadManager> MirevoFactory::CreateThreadManager(const std::string& fileName) {
  // This static is separate from the one in ReadFile: same adapter and library, but a different
  // opener and result type, so each is bound on its own.
  static ObjectFactory<DI::IRawFileThreadManager> factory(".raw", Names::RawFileAdapter, Names::ReaderLibrary,
                                                          Names::ThreadManagerOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::IFileHeader> FileHeaderReaderFactory::ReadFile(const std::string& fileName) {
  static ObjectFactory<DI::IFileHeader> factory(".pmd", Names::RawFileAdapter, Names::ReaderLibrary,
                                                Names::FileHeaderOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::IInstrumentMethodFileAccess> InstrumentMethodReaderFactory::ReadFile(const std::string& fileName) {
  static ObjectFactory<DI::IInstrumentMethodFileAccess> factory(
      ".meth", Names::InstrumentMethodReader, Names::ReaderLibrary, Names::InstrumentMethodOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::IProcessingMethodFileAccess> ProcessingMethodReaderFactory::ReadFile(const std::string& fileName) {
  static ObjectFactory<DI::IProcessingMethodFileAccess> factory(
      ".pmd", Names::ProcessingMethodReader, Names::ReaderLibrary, Names::ProcessingMethodOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::ISequenceFileAccess> SequenceFileReaderFactory::ReadFile(const std::string& fileName) {
  static ObjectFactory<DI::ISequenceFileAccess> factory(".sld", Names::SequenceReader, Names::ReaderLibrary,
                                                        Names::SequenceOpener, true);
  return factory.OpenFile()(fileName);
}

std::shared_ptr<DI::IInstrumentMethodExporter> InstrumentMethodExporterFactory::ReadFile(const std::string& fileName) {
  // No extension is given here; the target is chosen by adapter, method name and parameter types.
  // The argument list passed to SpecifiedMethod must match Types in count, order and exact type,
  // since std::any does no conversions.
  static ObjectFactory<DI::IInstrumentMethodExporter> factory(Names::InstrumentMethodExporterAdapter,
                                                              Names::ReaderLibrary,
                                                              Names::InstrumentMethodExporterOpener,
                                                              Types{typeid(std::string)}, true);
  return factory.SpecifiedMethod()({std::any(fileName)});
}

namespace {

// Both forms go through one binding, made on the first call of either.
std::shared_ptr<DI::IInstrumentMethodWriter> CreateWriterThroughBinding(const std::string& fileName) {
  static ObjectFactory<DI::IInstrumentMethodWriter> factory(Names::InstrumentMethodWriterAdapter, Names::ReaderLibrary,
                                                            Names::InstrumentMethodWriterCreator,
                                                            Types{typeid(std::string)}, true);
  return factory.SpecifiedMethod()({std::any(fileName)});
}

}  // namespace

std::shared_ptr<DI::IInstrumentMethodWriter> InstrumentMethodWriterFactory::CreateInstrumentMethodWriter(
    const std::string& fileName) {
  // Checked before the binding is touched, so a blank name gives this error even when the writer
  // function has not been bound.
  if (Platform::IsBlank(fileName)) throw ArgumentNullException("fileName", "File name cannot be empty.");
  return CreateWriterThroughBinding(fileName);
}

std::shared_ptr<DI::IInstrumentMethodWriter> InstrumentMethodWriterFactory::CreateInstrumentMethodWriter() {
  // Goes straight to the helper because the overload with a file name would reject an empty one.
  return CreateWriterThroughBinding(std::string());
}

std::shared_ptr<DI::ISequenceFileWriter> SequenceFileWriterFactory::CreateSequenceFileWriter(
    const std::string& fileName, bool openExisting) {
  if (openExisting) {
    std::error_code error;
    // The error_code overload does not throw; when the lookup itself fails it returns false, so an
    // unreachable path gives the same argument error as a missing file.
    if (!std::filesystem::exists(fileName, error)) throw ArgumentException("File doesn't exist : " + fileName);
  }
  static ObjectFactory<DI::ISequenceFileWriter> factory(Names::SequenceFileWriterAdapter, Names::ReaderLibrary,
                                                        Names::SequenceFileWriterCreator,
                                                        Types{typeid(std::string), typeid(bool)}, true);
  // The two values stand in the order Types declares them, file name and then flag; a change to
  // one place needs the same change in the other.
  return factory.SpecifiedMethod()({std::any(fileName), std::any(openExisting)});
}

std::shared_ptr<DI::IDeviceMethod> DeviceMethodFactory::CreateDeviceMethod(
    const std::shared_ptr<const DI::IInstrumentMethodDataAccess>& deviceData) {
  static ObjectFactory<DI::IDeviceMethod> factory(Names::DeviceMethodAdapter, Names::ReaderLibrary,
                                                  Names::DeviceMethodCreator, Types{}, true);
  auto method = factory.SpecifiedMethod()({});
  if (!method) return method;
  // Without device data the method starts with empty text and whatever streams the creator gave
  // it.
  if (!deviceData) {
    method->SetMethodText("");
    return method;
  }
  method->SetMethodText(deviceData->MethodText());
  // Taken by reference so that the appended streams land in the new method. Names already in the
  // list count as duplicates too: if the source holds Data twice, the second one raises and the
  // half-filled method is dropped.
  auto& streams = method->GetStreamBytes();
  for (const auto& [name, bytes] : deviceData->StreamBytes()) {
    for (const auto& existing : streams) {
      if (existing.first == name) {
        throw ArgumentException("An item with the same key has already been added. Key: " + name);
      }
    }
    streams.emplace_back(name, bytes);
  }
  return method;
}

// Here the factory is a member rather than a static, so each RawFileFactory object binds for
// itself, and the constructor initializes it before OpenFile can be called.
RawFileFactory::RawFileFactory() : rawFileFactory_(".raw", Names::RawFileAdapter, Names::ReaderLibrary) {
  rawFileFactory_.Initialize();
}

std::shared_ptr<DI::IRawDataPlus> RawFileFactory::OpenFile(const std::string& rawFileName) {
  try {
    return rawFileFactory_.OpenFile()(rawFileName);
  } catch (...) {
    // The handler also covers a failure to obtain the bound function, since OpenFile() is called
    // inside the try. current_exception must be read here, while the exception is still being
    // handled, to keep the cause.
    throw ApplicationException("Unable to open any files", std::current_exception());
  }
}

std::string InstrumentMethodWriterExtensions::WriteSection(const std::shared_ptr<DI::IInstrumentMethodWriter>& writer,
                                                           const std::vector<std::uint8_t>& binaryData,
                                                           const std::string& textData,
                                                           const std::string& deviceName) {
  if (!writer) return "The instrument method writer cannot be null.";
  if (deviceName.empty()) return "The device name cannot be null or empty.";
  try {
    auto& devices = writer->GetDevices();
    const auto found =
        std::find_if(devices.begin(), devices.end(), [&](const auto& entry) { return entry.first == deviceName; });
    std::shared_ptr<DI::IDeviceMethod> method = found != devices.end() ? found->second : nullptr;
    if (!method) {
      // An entry that exists but holds no method is treated as an error, not as a new device;
      // adding one would put the same name in the list twice.
      if (found != devices.end()) throw InvalidOperationException();
      method = DeviceMethodFactory::CreateDeviceMethod();
      if (!method) throw InvalidOperationException();
      // Added only after the method is known to exist, so a failed creation leaves no empty entry.
      // The list and the local pointer share one method object, so the edits below reach the
      // writer.
      devices.emplace_back(deviceName, method);
    }
    method->SetMethodText(textData);
    auto& streams = method->GetStreamBytes();
    bool replaced = false;
    for (auto& [name, bytes] : streams) {
      if (name == DataSection) {
        bytes = binaryData;
        replaced = true;
        break;
      }
    }
    // Appending waits until the loop is over, because growing the list during the loop could
    // invalidate its iterators.
    if (!replaced) streams.emplace_back(DataSection, binaryData);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string SequenceFileReaderExtensions::GetUserColumnLabel(
    const std::shared_ptr<DI::ISequenceFileAccess>& sequenceFileAccess, std::int32_t index) {
  // Negative indexes are turned away first, so the casts to size_t in pick cannot wrap to a huge
  // value.
  if (!sequenceFileAccess || index < 0) return "";
  const auto info = sequenceFileAccess->Info();
  if (!info) return "";
  const auto pick = [](const std::vector<std::string>& labels, std::int32_t i) {
    return static_cast<std::size_t>(i) < labels.size() ? labels[static_cast<std::size_t>(i)] : std::string();
  };
  if (index < 5) return pick(info->UserLabel(), index);
  // Index 5 is the first of the second list: 5 reads element 0 and 19 reads element 14. A list
  // shorter than that gives empty text through pick.
  if (index < 20) return pick(info->UserPrivateLabel(), index - 5);
  return "";
}

}  // namespace VelmorPexton::Corvane::Data::Business
