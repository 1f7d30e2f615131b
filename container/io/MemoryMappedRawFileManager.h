#pragma once
// The process-wide registry of mapped files: one mapping per stream id, shared by every
// reader of that stream and counted by its holders.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "container/io/IViewCollectionManager.h"
#include "container/io/MemoryMappedRawFile.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MemoryMappedRawFileManager : public IViewCollectionManager {
 public:
  // The single manager of the process, made on first use.
  static std::shared_ptr<IViewCollectionManager> Instance();

  MemoryMappedRawFileManager() = default;

  void Close(const std::string& streamId, bool forceToClose = false) override;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetRandomAccessViewer(
      const Platform::Guid& id, const std::string& fileName, bool inAcquisition,
      DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted) override;
  // Fails with a not-found error for a stream id that is not registered.
  bool IsOpen(const std::string& streamId) override;
  std::string GetErrors(const std::string& streamId) override;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> GetRandomAccessViewer(
      const Platform::Guid& loaderId, const std::string& dataName, std::int64_t offset, std::int64_t size,
      bool inAcquisition, DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead,
      PersistenceMode type = PersistenceMode::Persisted) override;
  std::map<std::string, std::string>& ExtensionAttributes() override { return extensionAttributes_; }

  // The registered mapping of a stream (null when none); for diagnostics and tests.
  std::shared_ptr<MemoryMappedRawFile> GetMapping(const std::string& streamId);

 private:
  std::shared_ptr<MemoryMappedRawFile> GetMemoryMappedFile(const Platform::Guid& loaderId, const std::string& mapName,
                                                           DataFileAccessMode accessMode, PersistenceMode type,
                                                           std::int64_t size);

  std::mutex lock_;
  std::unordered_map<std::string, std::shared_ptr<MemoryMappedRawFile>> memoryMappedFiles_;
  std::unordered_map<std::string, std::string> lastErrors_;
  std::map<std::string, std::string> extensionAttributes_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
