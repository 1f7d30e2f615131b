#pragma once
// The controller table of the shared raw-file information of a file in acquisition: writers of
// several processes take device slots from it under the mutex "RFIMutex" + map name.
#include <cstdint>
#include <string>

#include "container/file/VirtualDeviceTypes.h"
#include "container/support/DeviceErrors.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class RawFileInfoExtension {
 public:
  static constexpr std::int64_t NumberOfVirtualControllersOffset = 28;
  static constexpr std::int64_t NextAvailableControllerIndexOffset = 32;
  static constexpr std::int64_t ControllerTableOffset = 816;
  static constexpr std::int32_t MaxControllers = 64;

  // The next free slot of the table, taken; -1 (with the reason in `errors`) when the map
  // cannot be opened, all 64 slots are taken or the mutex is not obtained.
  static std::int32_t GetAvailableControllerIndex(const Platform::Guid& deviceId, const std::string& mapName,
                                                  DeviceErrors& errors);
  // Counts one more controller and fills slot `deviceIndex` (type, index, offset 0); false
  // when the map cannot be opened or the slot lies outside the table.
  static bool AddControllerInfo(const Platform::Guid& deviceId, Facade::Constants::VirtualDeviceTypes deviceType,
                                std::int32_t deviceIndex, const std::string& mapName, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
