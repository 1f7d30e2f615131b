/*
 * Opens a named read-write view of shared memory and turns each failure into a null result plus an
 * entry in the caller's error record. The request goes through the process-wide mapping manager. A
 * null answer is explained by asking that manager for its stored errors, while an exception is
 * caught and recorded directly.
 */
#include "container/shared/SharedMemHelper.h"

#include "container/io/DataFileAccessMode.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/support/DeviceErrors.h"
#include "container/support/Utilities.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo {

using Readers::DataFileAccessMode;

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> SharedMemHelper::CreateSharedBufferAccessor(
    const Platform::Guid& deviceId, const std::string& mapName, std::int64_t size, bool creatable,
    DeviceErrors& errors) noexcept {
  try {
    // Global maps need administrator rights, which a Linux process never claims here.
    DataFileAccessMode mode = creatable ? DataFileAccessMode::OpenCreateReadWrite : DataFileAccessMode::OpenReadWrite;
    if (Utilities::IsAdministrator()) {
      mode = creatable ? DataFileAccessMode::OpenCreateReadWriteGlobal : DataFileAccessMode::OpenReadWriteGlobal;
    }
    auto accessor = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
        deviceId, mapName, 0, size, true, mode, Readers::PersistenceMode::NonPersisted);
    // The key is built from the same device id and map name as the request, so that the manager is
    // asked about this mapping and no other.
    ValidateMemMapAccessor(accessor, Readers::StreamHelper::MappingKey(deviceId, mapName), errors);
    return accessor;
  } catch (const std::exception& error) {
    // An exception brings its own result code, so a failure recorded here need not read -1.
    errors.UpdateError(error);
  } catch (...) {
    errors.UpdateError(std::string("Invalid shared memory handler."), -1);
  }
  return nullptr;
}

void SharedMemHelper::ValidateMemMapAccessor(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& accessor,
                                             const std::string& streamId, DeviceErrors& errors) {
  if (accessor) {
    return;
  }
  std::string text = Readers::MemoryMappedRawFileManager::Instance()->GetErrors(streamId);
  // The manager may have no text to give; the fixed one keeps the recorded error from being blank.
  if (Platform::IsBlank(text)) {
    text = "Invalid shared memory handler.";
  }
  errors.UpdateError(std::move(text), -1);
}

}  // namespace VelmorPexton::Corvane::Mirevo
