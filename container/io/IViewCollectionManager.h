#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "container/io/DataFileAccessMode.h"
#include "container/io/IReadWriteAccessor.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// A registry of mapped streams that hands out random-access views.
class IViewCollectionManager {
 public:
  virtual ~IViewCollectionManager() = default;

  virtual void Close(const std::string& streamId, bool forceToClose = false) = 0;
  // A read-only view of the whole stream, or null (the reason is kept for GetErrors).
  virtual std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetRandomAccessViewer(
      const Platform::Guid& id, const std::string& fileName, bool inAcquisition,
      DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted) = 0;
  virtual bool IsOpen(const std::string& streamId) = 0;
  virtual std::string GetErrors(const std::string& streamId) = 0;
  // A view of `size` bytes at `offset` (size 0: to the end), or null.
  virtual std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetRandomAccessViewer(
      const Platform::Guid& loaderId, const std::string& dataName, std::int64_t offset, std::int64_t size,
      bool inAcquisition, DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted) = 0;
  virtual std::map<std::string, std::string>& ExtensionAttributes() = 0;
  // Whether file names keep their case instead of being corrected for the platform.
  virtual bool GetIgnorePlatformKeepNameCaseIntactFlag() { return false; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
