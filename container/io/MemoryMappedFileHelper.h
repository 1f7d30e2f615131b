#pragma once
// Entry points through which record readers obtain and give back their views.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/DataFileAccessMode.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MemoryMappedFileHelper {
 public:
  // Disposes the viewer and closes its stream in the manager; nothing for a null viewer.
  static void ReleaseAndCloseMemoryMappedFile(const std::shared_ptr<Facade::Interfaces::IDisposableReader>& viewer,
                                              IViewCollectionManager& manager, bool forceToCloseMmf = false);

  static std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetMemoryMappedViewer(
      const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer, const Platform::Guid& loaderId,
      const std::string& mapName, std::int64_t offset, std::int64_t size, bool inAcquisition,
      DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted);

  static std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetMemoryMappedViewer(
      const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer, const Platform::Guid& loaderId,
      const std::string& mapName, bool inAcquisition, DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted);

  // A fresh view of the whole of `mapName` (a writer's shared map or temporary stream of a file
  // in acquisition) at its current length. An earlier view of it is left alone, so that what
  // was read through it stays readable until its holder lets it go. None when it cannot be
  // mapped; `empty` then says whether only because it holds no bytes yet.
  static std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> OpenAcquisitionViewer(const Platform::Guid& loaderId,
                                                                                     const std::string& mapName,
                                                                                     bool& empty);

  // Whether the stream's last failure was the mapping of an empty file.
  static bool IsFailedToMapAZeroLengthFile(const std::string& streamId, std::string& errors);
  static bool IsFailedToMapAZeroLengthFile(const std::string& streamId);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
