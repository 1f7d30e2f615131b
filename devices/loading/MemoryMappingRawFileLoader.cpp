#include "devices/loading/MemoryMappingRawFileLoader.h"

#include "base/Exceptions.h"
#include "container/file/RawFileInfo.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

MemoryMappingRawFileLoader::MemoryMappingRawFileLoader(const std::string& fileName) : LoaderBase(fileName) {
  LoaderSettings settings;
  settings.manager = MemoryMappedRawFileManager::Instance();
  settings.openName = Utilities::CorrectNameForEnvironment(fileName);
  settings.streamName = fileName;
  settings.dataFileMapName = Utilities::RemoveSlashes(settings.openName);
  // The mapping name carries the loader id; nothing is created for a reader (a missing
  // path stays missing).
  settings.accessMode = DataFileAccessMode::OpenCreateReadLoaderId;
  settings.errorsByStreamId = true;
  Open(std::move(settings));
}

MemoryMappingRawFileLoader::~MemoryMappingRawFileLoader() { Dispose(); }

void MemoryMappingRawFileLoader::ExportInstrumentMethod(const std::string& path, bool overwrite) {
  const auto method = MethodInfo();
  if (!method) throw Data::InvalidOperationException("The raw file holds no instrument method.");
  method->SaveMethodFile(path, overwrite);
}

bool MemoryMappingRawFileLoader::RefreshViewOfFile() {
  const auto info = RawFileInformation();
  return info && info->IsInAcquisition() && false;
}

void MemoryMappingRawFileLoader::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (auto info = std::dynamic_pointer_cast<StructWrappers::RawFileInfo>(RawFileInformation())) info->Dispose();
  DisposeDevicesAndViews();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
