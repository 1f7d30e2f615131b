#pragma once
// Opening the named shared memory of a file in acquisition.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IReadWriteAccessor.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo {

class DeviceErrors;

class SharedMemHelper {
 public:
  SharedMemHelper() = delete;

  // A read-write view of `size` bytes of the shared map `mapName`, which a writer
  // (`creatable`) makes when it is missing; none when it cannot be opened, with the reason
  // and code -1 in `errors`. Never throws.
  static std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSharedBufferAccessor(
      const Platform::Guid& deviceId, const std::string& mapName, std::int64_t size, bool creatable,
      DeviceErrors& errors) noexcept;

 private:
  static void ValidateMemMapAccessor(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& accessor,
                                     const std::string& streamId, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo
