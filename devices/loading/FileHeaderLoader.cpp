/*
 * Maps a file under a fresh id, reads its header and lets go of the mapping again. A bad name is
 * thrown to the caller, while mapping and reading failures come back as text in the header's
 * description.
 */
#include "devices/loading/FileHeaderLoader.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

StructWrappers::FileHeader FileHeaderLoader::LoadFromFile(const std::string& fileName) {
  std::string reason;
  if (!Utilities::ValidateFileName(fileName, reason)) throw Data::ArgumentException(reason);
  const Platform::Guid id = Platform::Guid::NewGuid();
  const auto manager = MemoryMappedRawFileManager::Instance();
  auto reader = manager->GetRandomAccessViewer(id, fileName, false, DataFileAccessMode::OpenCreateReadLoaderId);
  const std::string streamId = StreamHelper::MappingKey(id, fileName);
  if (!reader) {
    StructWrappers::FileHeader empty;
    empty.SetFileDescription(fmt::format("{0} {1}", manager->GetErrors(streamId), fileName));
    empty.SetFileType(static_cast<Data::Interfaces::FileType>(0));
    // Closed even though no viewer came back; the error text is fetched first, under the same key.
    manager->Close(streamId, false);
    return empty;
  }
  StructWrappers::FileHeader header;
  try {
    header.Load(*reader, 0, 0);
  } catch (const std::exception& failure) {
    // Starts again from a zeroed record, so no half-read field is left beside the failure text.
    header = StructWrappers::FileHeader::FromHeader(FileIoStructs::FileHeaderStruct{});
    header.SetFileDescription(std::string("Does not support this version of the file type.\n") + failure.what());
  }
  // Copied now, as the reader is gone by the time Close needs it.
  const std::string stream = reader->StreamId();
  reader->Dispose();
  reader.reset();
  manager->Close(stream, false);
  manager->Close(streamId, false);
  return header;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
