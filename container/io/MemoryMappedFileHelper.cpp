/*
 * Passes requests for views to the MemoryMappedRawFileManager instance and closes streams by their
 * id when views are given back. During acquisition, a view handed in is disposed before a new one
 * is requested. ReadAcquisitionViewer builds on this: it obtains a fresh view, lets the callback
 * read it, and then either hands it to the caller or releases it. The shared-map queries skip the
 * manager and ask the platform by name.
 */
#include "container/io/MemoryMappedFileHelper.h"

#include "container/io/MemoryMappedRawFileManager.h"
#include "container/support/Resources.h"
#include "container/support/Utilities.h"
#include "platform/Culture.h"
#include "platform/SharedMemory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
namespace {

// The extension of a name (from its last '.' after the last separator), lower-cased.
std::string LowerExtension(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  const auto dot = name.find_last_of('.');
  // A dot before the last separator belongs to a directory, so "run.d/scan" gives an empty string
  // while "run.d/scan.TMP" gives ".tmp".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return {};
  }
  return Platform::Culture::ToLowerInvariant(std::string_view(name).substr(dot));
}

}  // namespace

void MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(
    const std::shared_ptr<Facade::Interfaces::IDisposableReader>& viewer, IViewCollectionManager& manager,
    bool forceToCloseMmf) {
  if (!viewer) {
    return;
  }
  // The id is taken before Dispose, so that Close does not depend on what a disposed viewer still
  // answers.
  const std::string streamId = viewer->StreamId();
  viewer->Dispose();
  manager.Close(streamId, forceToCloseMmf);
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemoryMappedFileHelper::GetMemoryMappedViewer(
    const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer, const Platform::Guid& loaderId,
    const std::string& mapName, std::int64_t offset, std::int64_t size, bool inAcquisition,
    DataFileAccessMode accessMode, PersistenceMode type) {
  if (inAcquisition && viewer) {
    viewer->Dispose();
  }
  return MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(loaderId, mapName, offset, size, inAcquisition,
                                                                       accessMode, type);
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemoryMappedFileHelper::GetMemoryMappedViewer(
    const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer, const Platform::Guid& loaderId,
    const std::string& mapName, bool inAcquisition, DataFileAccessMode accessMode, PersistenceMode type) {
  if (inAcquisition) {
    if (viewer) {
      viewer->Dispose();
    }
    // An extension that begins with .tmp, such as ".TMP" or ".tmp1", keeps the type passed in; any
    // other name, including one without an extension, becomes NonPersisted whatever the caller
    // asked for.
    if (LowerExtension(mapName).find(".tmp") == std::string::npos) {
      type = PersistenceMode::NonPersisted;
    }
  }
  return MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(loaderId, mapName, inAcquisition, accessMode,
                                                                       type);
}

bool MemoryMappedFileHelper::ReadAcquisitionViewer(
    const Platform::Guid& loaderId, const std::string& mapName,
    std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& kept,
    const std::function<bool(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>&)>& read) {
  if (Platform::IsBlank(mapName)) return false;
  // A null viewer is passed so that the view in kept is not disposed here: it must stay usable if
  // this refresh fails.
  auto viewer = GetMemoryMappedViewer(nullptr, loaderId, mapName, true, DataFileAccessMode::OpenCreateReadLoaderId);
  if (!viewer) return false;
  bool done = false;
  try {
    done = read(viewer);
  } catch (...) {
    ReleaseAcquisitionViewer(viewer);
    throw;
  }
  if (!done) {
    ReleaseAcquisitionViewer(viewer);
    return false;
  }
  kept = std::move(viewer);
  return true;
}

void MemoryMappedFileHelper::ReleaseAcquisitionViewer(
    std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& viewer) noexcept {
  if (!viewer) return;
  try {
    // The id is copied out first because the next line drops the view. That reference goes before
    // Close is called, so this handle no longer holds the view while the manager decides about the
    // mapping.
    const std::string streamId = viewer->StreamId();
    viewer.reset();
    MemoryMappedRawFileManager::Instance()->Close(streamId, false);
  } catch (...) {
    // Letting go never fails the caller.
  }
  // Matters when StreamId threw before the reset above: the caller's pointer is null on return
  // either way.
  viewer.reset();
}

bool MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(const std::string& streamId, std::string& errors) {
  errors = MemoryMappedRawFileManager::Instance()->GetErrors(streamId);
  // The message is searched for, not compared, so it is found even among other text. The errors
  // are handed back whatever the answer.
  return errors.find(Resources::ErrorMapAZeroLenghtFile()) != std::string::npos;
}

bool MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(const std::string& streamId) {
  std::string errors;
  return IsFailedToMapAZeroLengthFile(streamId, errors);
}

bool MemoryMappedFileHelper::SharedMapExists(const std::string& mapName) {
  // Named as MemoryMappedRawFile names the shared map it opens.
  return Platform::SharedMemory::Exists(Utilities::RemoveSlashes(mapName));
}

bool MemoryMappedFileHelper::SharedMapHasWriter(const std::string& mapName) {
  return Platform::SharedMemory::HeldByMaker(Utilities::RemoveSlashes(mapName));
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
