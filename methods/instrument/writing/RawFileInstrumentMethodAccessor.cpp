/*
 * Walks the front of a raw file in stored order, from the file header through sequence row,
 * autosampler block and file info to the method record, and keeps the method for later requests.
 * Each Load returns the bytes it took, which moves position on to the next record. Standard
 * exceptions thrown while reading end up in errors_ and do not leave the constructor. The export
 * and name requests therefore call ThrowWhenInError first, and Dispose uses the same channel to
 * block them afterwards.
 */
#include "methods/instrument/writing/RawFileInstrumentMethodAccessor.h"

#include <filesystem>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/file/AutoSamplerConfig.h"
#include "container/file/RawFileInfo.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/support/Utilities.h"
#include "methods/sequence/SequenceRow.h"
#include "platform/Culture.h"
#include "platform/Guid.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

namespace {
// Inclusive bound: revision 25 is read, while 24 is recorded as an error.
constexpr int kFirstCurrentRevision = 25;
}

RawFileInstrumentMethodAccessor::RawFileInstrumentMethodAccessor(const std::string& fileName) {
  const auto manager = Readers::MemoryMappedRawFileManager::Instance();
  const Platform::Guid id = Platform::Guid::NewGuid();
  const std::string openName = Utilities::CorrectNameForEnvironment(fileName);
  const std::string streamId = Readers::StreamHelper::ConstructStreamId(id, openName);
  // Declared outside the try block so that the cleanup below can reach it after an exception.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> view;
  try {
    view = manager->GetRandomAccessViewer(id, openName, false, Readers::DataFileAccessMode::OpenCreateReadLoaderId);
    if (!view) {
      // A null viewer is not an exception; the manager's text for the stream is recorded with the
      // name as the caller gave it.
      errors_.AppendError(fmt::format("{0}{1} {2}", Platform::IsBlank(errors_.ErrorMessage()) ? "" : "\n",
                                      manager->GetErrors(streamId), fileName));
    } else {
      std::int64_t position = 0;
      StructWrappers::FileHeader header;
      position += header.Load(*view, position, 0);
      // Kept even when the revision is too old, so FileRevision() can still report it.
      fileRevision_ = StructWrappers::FileHeaderExtension::CheckForValidVersion(header, FileKind, errors_);
      if (fileRevision_ >= kFirstCurrentRevision) {
        StructWrappers::SequenceRow row;
        position += row.Load(*view, position, fileRevision_);
        StructWrappers::AutoSamplerConfig autoSampler;
        position += autoSampler.Load(*view, position, fileRevision_);
        StructWrappers::RawFileInfo info(manager, id, Utilities::RemoveSlashes(openName), fileRevision_);
        position += info.Load(*view, position, fileRevision_);
        if (info.HasExpMethod()) {
          // Filled through a local pointer, so methodInfo_ stays null if Load throws. It is the
          // last record read, hence position is not advanced.
          auto method = std::make_shared<StructWrappers::Method>();
          method->Load(*view, position, fileRevision_);
          methodInfo_ = std::move(method);
        }
        hasInstrumentMethod_ = info.HasExpMethod() && methodInfo_ != nullptr;
        info.Dispose();
      } else {
        errors_.AppendError("File version less than 25 does not support.");
      }
    }
  } catch (const std::exception& failure) {
    errors_.AppendError(Utilities::ToMessageAndCompleteStacktrace(failure));
  }
  // The method record holds the bytes it needs; the file is not kept open.
  if (view) {
    // Copied before Dispose because Close needs it afterwards.
    const std::string stream = view->StreamId();
    view->Dispose();
    manager->Close(stream, false);
  }
  // Also runs when the opening failed and there is no view to supply a stream id.
  manager->Close(streamId, false);
}

void RawFileInstrumentMethodAccessor::ThrowWhenInError() const {
  if (errors_.HasError()) throw Data::Exception(errors_.ErrorMessage());
}

bool RawFileInstrumentMethodAccessor::ExportInstrumentMethod(const std::string& fileName, bool overwrite) {
  ThrowWhenInError();
  // Having no embedded method is a normal result, reported as false and not as an exception.
  if (!hasInstrumentMethod_) return false;
  methodInfo_->SaveMethodFile(fileName, overwrite);
  return true;
}

std::vector<std::string> RawFileInstrumentMethodAccessor::GetAllInstrumentNamesFromInstrumentMethod() {
  ThrowWhenInError();
  std::vector<std::string> names;
  if (!hasInstrumentMethod_) return names;
  for (const auto& description : methodInfo_->StorageDescriptions()) names.push_back(description.StorageName());
  return names;
}

void RawFileInstrumentMethodAccessor::Dispose() {
  // Makes repeated calls harmless: the message is appended once. HasInstrumentMethod() keeps its
  // earlier answer after disposal.
  if (disposed_) return;
  disposed_ = true;
  errors_.AppendError(DisposedMessage);
}

std::shared_ptr<Data::Interfaces::IInstrumentMethodExporter> InstrumentMethodExporterAdapter::OpenRawFile(
    const std::string& fileName) {
  if (Platform::IsBlank(fileName)) throw Data::ArgumentNullException("fileName", "File name cannot be empty.");
  std::error_code error;
  // With the error_code overload a failed lookup yields false, so it ends as an argument error and
  // not as a filesystem_error.
  if (!std::filesystem::exists(fileName, error)) throw Data::ArgumentException("File doesn't exist: " + fileName);
  // Compared in upper case: "run.raw" passes, "run.raw.bak" does not.
  if (!Platform::Culture::ToUpperInvariant(fileName).ends_with(".RAW")) {
    throw Data::ArgumentException("Invalid file extension");
  }
  // Trouble inside the file does not throw here; the caller gets an exporter whose HasError()
  // tells.
  return std::make_shared<RawFileInstrumentMethodAccessor>(fileName);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
