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
  if (disposed_) return false;
  const bool following = RefreshAcquisition();
  if (FinishedFileToRead()) {
    // Opened as any finished file is: after the writer's save, whose mutex the new loader
    // waits for, so that it reads the file whole.
    std::unique_ptr<LoaderBase> finished;
    try {
      finished = std::make_unique<MemoryMappingRawFileLoader>(RawFileName());
    } catch (const std::exception& failure) {
      Errors().AppendError(failure.what());
    }
    TakeOverFinishedFile(std::move(finished));
  }
  return following;
}

void MemoryMappingRawFileLoader::Dispose() {
  if (disposed_) return;
  auto info = std::dynamic_pointer_cast<StructWrappers::RawFileInfo>(RawFileInformation());
  // Devices of a file no longer acquired may give their temporary streams back.
  bool inAcquisition = false;
  try {
    inAcquisition = info && info->IsInAcquisition() && (!info->RefreshViewOfFile() || info->IsInAcquisition());
  } catch (...) {
    inAcquisition = true;
  }
  disposed_ = true;
  if (info) info->Dispose();
  for (const auto& container : Devices()) {
    if (container && container->PartialDevice()) container->PartialDevice()->SetInAcquisition(inAcquisition);
  }
  DisposeDevicesAndViews();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
