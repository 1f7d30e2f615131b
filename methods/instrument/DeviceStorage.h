#pragma once
// An opened instrument-method compound file: its device storages, its header and checksum.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "methods/instrument/CompoundStorage.h"
#include "methods/instrument/InstrumentMethodDataAccess.h"
#include "methods/instrument/StorageDescription.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class DeviceStorage {
 public:
  enum class FileHeaderErrors : std::int32_t { NoError = 0, ComError = 1, CrcError = 2, OpenStreamError = 3 };

  struct ReadHeaderResult {
    std::int32_t ErrorClass = static_cast<std::int32_t>(FileHeaderErrors::NoError);
    std::string ErrorMessage;
    FileHeader Header;
  };

  // The entry kinds GetStorageNames selects.
  static constexpr int StorageType = 1;
  static constexpr int StreamType = 2;

  // Opens the compound file at a path; ErrorMessage() is empty when it opened.
  explicit DeviceStorage(std::string fileName);
  // Opens compound-file bytes held in memory (an embedded method); nothing touches the disk.
  static std::unique_ptr<DeviceStorage> FromBytes(const std::vector<std::uint8_t>& bytes);

  DeviceStorage(const DeviceStorage&) = delete;
  DeviceStorage& operator=(const DeviceStorage&) = delete;

  const std::string& ErrorMessage() const noexcept { return errorMessage_; }
  // The root storage; null when the file did not open or has been disposed.
  const CompoundStorage* Storage() const noexcept { return storage_.get(); }

  // The names of all entries of a kind below `storage`: its direct entries in directory
  // order, then the subtree of each direct storage in the same order.
  static std::vector<std::string> GetStorageNames(const CompoundStorage& storage, int storageType);

  // Appends StorageDescription(name, name) for every device storage no description names;
  // false when the file is not open.
  bool EnumSubStgsNoRecursion(std::vector<DataModel::StorageDescription>& list) const;

  ReadHeaderResult ReadFileHeader() const;

  // The streams of the root's device storage of that name; a file that did not open (with its
  // failure text), a missing storage or a stream that does not read whole throws.
  std::shared_ptr<InstrumentMethodDataAccess> OpenDeviceComponent(const std::string& name) const;

  // Closes the compound file; later calls do nothing.
  void Dispose() noexcept;

 private:
  DeviceStorage() = default;
  template <typename Open>
  void OpenWithRetry(Open open);

  std::string fileName_;
  std::shared_ptr<CompoundStorage> storage_;
  std::string errorMessage_;
  bool isDisposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
