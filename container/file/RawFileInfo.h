#pragma once
// The raw-file information block of a raw file, read in the layout of the file's revision
// and widened to the current one.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "container/file/IRawFileInfo.h"
#include "container/io/IViewCollectionManager.h"
#include "container/file/RawFileInfoStruct.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class RawFileInfo : public Facade::Interfaces::IRawFileInfo,
                    public Facade::Interfaces::IRawObjectBase,
                    public Facade::Interfaces::IRealTimeAccess {
 public:
  static constexpr std::size_t RawFileInfoStructSize = FileIoStructs::RawFileInfoStruct::kSize;
  static constexpr const char* MapNameSuffix = "QRDL_RAWFILEINFO";

  RawFileInfo(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId);
  RawFileInfo(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
              const std::string& fileName, int fileRevision, bool inAcquisition = false);
  ~RawFileInfo() override;

  std::uint32_t BlobSize() const override { return info_.BlobSize; }
  std::int64_t BlobStart() const override { return info_.BlobSize != 0 ? info_.BlobOffset : -1; }
  const std::string& ComputerName() const override { return computerName_; }
  void SetComputerName(std::string value) { computerName_ = std::move(value); }
  const std::string& DataFileMapName() const override { return dataFileMapName_; }
  std::string ErrorMessage() const { return errors_.ErrorMessage(); }
  bool HasError() const { return errors_.HasError(); }
  const DeviceErrors& Errors() const noexcept { return errors_; }
  int FileRevision() const override { return fileRevision_; }
  bool HasExpMethod() const override { return info_.IsExpMethodPresent; }
  const std::string& HeaderFileMapName() const override { return headerFileMapName_; }
  bool IsInAcquisition() const override { return info_.IsInAcquisition; }
  void SetIsInAcquisition(bool value) { info_.IsInAcquisition = value; }
  std::int64_t MsDataOffset() const override { return info_.VirtualDataOffset; }
  void SetMsDataOffset(std::int64_t value) { info_.VirtualDataOffset = value; }
  std::int32_t NextAvailableControllerIndex() const override { return info_.NextAvailableControllerIndex; }
  std::int32_t NumberOfVirtualControllers() const override {
    return static_cast<std::int32_t>(virtualControllers_.size());
  }
  FileIoStructs::RawFileInfoStruct GetRawFileInfoStruct() const { return info_; }
  // Replaces the record and renumbers the controller list from it.
  void SetRawFileInfoStruct(const FileIoStructs::RawFileInfoStruct& value);
  const Platform::LocalDateTime& TimeStamp() const override { return timeStamp_; }
  const std::shared_ptr<Readers::IViewCollectionManager>& Manager() const noexcept { return manager_; }
  const std::array<std::string, 5>& UserLabels() const override { return userLabels_; }
  std::array<std::string, 5>& UserLabels() { return userLabels_; }
  const std::vector<VirtualControllerInfo>& VirtualControllers() const override { return virtualControllers_; }

  void Dispose();

  // Re-reads the block from the writer's shared map of a file in acquisition (opened on first
  // use, and again while it cannot be read, a few times 100 ms apart). True when it was read,
  // or when the map exists but is still empty. A block that cannot be read is recorded in the
  // errors and the previous values stay, so that devices already found are kept.
  bool RefreshViewOfFile() override;

  // Reads the block at `dataOffset` for the file revision; returns the bytes consumed.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

  std::int32_t NumberOfVirtualControllersOfType(Facade::Constants::VirtualDeviceTypes type) const override;

  // Registers a device: entry `index` of the table becomes {type, index, deviceOffset}.
  void UpdateVirtualController(std::int32_t numberOfControllers, std::int64_t dataOffset, std::int64_t deviceOffset,
                               std::int32_t index, Facade::Constants::VirtualDeviceTypes type);

  // Writes the current layout and its strings; failures are recorded and give false.
  bool Save(std::ostream& writer, DeviceErrors& errors) const;

 private:
  bool TryReload(bool throwError);
  void PopulateVirtualControllerData();
  bool ValidateVirtualControllerData() const;

  DeviceErrors errors_;
  Platform::Guid loaderId_;
  bool disposed_ = false;
  FileIoStructs::RawFileInfoStruct info_;
  std::string computerName_;
  std::string dataFileMapName_;
  int fileRevision_ = 0;
  std::string headerFileMapName_;
  Platform::LocalDateTime timeStamp_;
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  std::array<std::string, 5> userLabels_;
  std::vector<VirtualControllerInfo> virtualControllers_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
