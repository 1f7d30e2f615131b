#pragma once
// Entry points through which record readers obtain and give back their views.
#include <cstdint>
#include <functional>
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
      const std::string& mapName, bool inAcquisition,
      DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted);

  // Reads the writer's shared map or temporary stream `mapName` of a file in acquisition
  // through a fresh view of the whole of it at its current length, handed to `read`. When
  // `read` answers true the view replaces `kept`: what was read through the one before stays
  // readable until its holders let it go. When the stream cannot be mapped, or `read` answers
  // false or fails, the fresh view is let go of at once and its mapping closed, so that a
  // refresh that fails holds nothing of it; the answer is then false (a failure passes on).
  static bool ReadAcquisitionViewer(
      const Platform::Guid& loaderId, const std::string& mapName,
      std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& kept,
      const std::function<bool(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>&)>& read);

  // Lets go of a view ReadAcquisitionViewer kept and closes its stream's mapping once no view
  // uses it; whatever still reads through the view keeps it until it lets go too. Never fails.
  static void ReleaseAcquisitionViewer(std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer) noexcept;

  // Whether the stream's last failure was the mapping of an empty file.
  static bool IsFailedToMapAZeroLengthFile(const std::string& streamId, std::string& errors);
  static bool IsFailedToMapAZeroLengthFile(const std::string& streamId);
  // Whether the shared map of `mapName` (opened without a loader id) is held by some process:
  // a map whose every holder has ended is gone.
  static bool SharedMapExists(const std::string& mapName);
  // Whether a process that opened the shared map of `mapName` to write it (as its maker) still
  // holds it; readers that hold it do not count.
  static bool SharedMapHasWriter(const std::string& mapName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
