/*
 * Hands out and fills slots of a controller table that writers in several processes share through
 * one memory map. A writer first takes a slot index, then registers its device under that index.
 * The two calls enter the named mutex separately and open the map just for their own duration, so
 * the counters and entries in the block are what carries the state from one call to the next.
 */
#include "writer/records/RawFileInfoExtension.h"

#include <memory>

#include "base/LittleEndian.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/WriterHelper.h"
#include "container/shared/FieldNames.h"
#include "container/shared/SharedMemHelper.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Accessor = std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>;

// The shared raw-file information, opened without creating it; released when this goes.
struct SharedRawFileInfo {
  Accessor View;
  SharedRawFileInfo(const Platform::Guid& deviceId, const std::string& mapName, DeviceErrors& errors) {
    const std::int64_t size =
        Utilities::IsRunningUnderLinux() ? 0 : Utilities::StructSize(StructType::RawFileInfoStructType);
    View = SharedMemHelper::CreateSharedBufferAccessor(deviceId, mapName, size, false, errors);
  }
  ~SharedRawFileInfo() {
    // An empty View means the map was not opened, so there is nothing to release.
    if (!View) return;
    try {
      // The stream id is read before Dispose because Close needs it afterwards. No exception may
      // leave a destructor, hence the catch around all three steps.
      const std::string streamId = View->StreamId();
      View->Dispose();
      Readers::MemoryMappedRawFileManager::Instance()->Close(streamId);
    } catch (...) {
    }
  }
};

std::string MutexName(const std::string& mapName) {
  return std::string(FileIoStructs::FieldNames::RawFileInfoMutexPrefix) + mapName;
}

}  // namespace

std::int32_t RawFileInfoExtension::GetAvailableControllerIndex(const Platform::Guid& deviceId,
                                                               const std::string& mapName, DeviceErrors& errors) {
  const std::int32_t slot = WriterHelper::CritSec<std::int32_t>(
      [&](DeviceErrors& e) -> std::int32_t {
        SharedRawFileInfo info(deviceId, mapName, e);
        if (!info.View) {
          e.UpdateError(std::string("Unable to access the RawFileInfo shared memory object."), -1);
          return -1;
        }
        // Adding 0 reads the counter without changing it. This check and the increment below run
        // under one mutex, so two processes cannot both take the last slot; at 64 the call is
        // refused and the counter stays as it is.
        if (info.View->AddInt(NextAvailableControllerIndexOffset, 0) >= MaxControllers) {
          e.UpdateError(std::string("Exceeded the maximum number of devices (64) which can be used for writing."), -1);
          return -1;
        }
        // The sum comes back from AddInt, so one is taken off: a counter at 5 becomes 6 and slot 5
        // is handed out.
        return info.View->AddInt(NextAvailableControllerIndexOffset, 1) - 1;
      },
      errors, MutexName(mapName), true);
  return errors.HasError() || slot < 0 ? -1 : slot;
}

bool RawFileInfoExtension::AddControllerInfo(const Platform::Guid& deviceId,
                                             Facade::Constants::VirtualDeviceTypes deviceType, std::int32_t deviceIndex,
                                             const std::string& mapName, DeviceErrors& errors) {
  return WriterHelper::CritSec<bool>(
      [&](DeviceErrors& e) {
        // A slot outside the table would land past the end of the block.
        if (deviceIndex < 0 || deviceIndex >= MaxControllers) {
          e.UpdateError("The controller slot " + std::to_string(deviceIndex) + " lies outside the table of 64.", -1);
          return false;
        }
        SharedRawFileInfo info(deviceId, mapName, e);
        if (!info.View) return false;
        std::uint8_t entry[16] = {};
        FileIoStructs::LittleEndian::Store(entry, static_cast<std::int32_t>(deviceType));
        FileIoStructs::LittleEndian::Store(entry + 4, deviceIndex);
        // Entries lie 16 bytes apart, so slot 3 starts at 816 + 48 = 864. Bytes 8 to 15 of the
        // entry stay zero.
        info.View->WriteBlock(ControllerTableOffset + 16 * static_cast<std::int64_t>(deviceIndex), entry);
        info.View->AddInt(NumberOfVirtualControllersOffset, 1);
        return true;
      },
      errors, MutexName(mapName), true);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
