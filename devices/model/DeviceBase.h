#pragma once
// What every device shares: its controller entry, run header, instrument identity, status and
// error logs, the view of its data, and disposal.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "base/Exceptions.h"
#include "container/file/RawFileInfo.h"
#include "container/file/VirtualControllerInfo.h"
#include "container/shared/BufferInfo.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "container/support/DeviceErrors.h"
#include "container/support/IRealTimeAccess.h"
#include "devices/model/IDevice.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class DeviceBase : public IDevice,
                   public Facade::Interfaces::IRealTimeAccess,
                   public std::enable_shared_from_this<DeviceBase> {
 public:
  // Parsed from one in-memory copy when the reader prefers large reads.
  static constexpr std::int32_t CommonInfoBufferSize = 0x100000;

  ~DeviceBase() override;
  DeviceBase(const DeviceBase&) = delete;
  DeviceBase& operator=(const DeviceBase&) = delete;

  Facade::Constants::VirtualDeviceTypes DeviceType() const override { return deviceInfo_.VirtualDeviceType(); }
  std::shared_ptr<ErrorLog> ErrorLogEntries() const override { return errorLog_; }
  std::shared_ptr<InstrumentId> GetInstrumentId() const override { return instrumentId_; }
  std::shared_ptr<RunHeader> GetRunHeader() const override { return runHeader_; }
  std::shared_ptr<StatusLog> StatusLogEntries() const override { return statusLog_; }
  std::int64_t OffsetOfEndOfDevice() const override { return offsetOfEndOfDevice_; }
  bool InAcquisition() const override { return inAcquisition_; }
  void SetInAcquisition(bool value) override { inAcquisition_ = value; }
  void Dispose() override;
  std::vector<StructWrappers::Packets::SegmentData> GetSegmentPeaks(std::int32_t scanNumber,
                                                                    bool includeReferenceAndExceptionData,
                                                                    std::int32_t& segmentCount,
                                                                    std::int32_t& peakCount) override;

  // Reads the common part (run header, identity, status log, error log) at `offset`;
  // returns the bytes consumed.
  std::int64_t Load(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader, std::int64_t offset,
                    std::int32_t fileRevision);
  // The run header, identity, status log and error log of a file in acquisition, in this
  // order, each read after the counts of the run header just read; false at the first that
  // could not be read (what it had stays). A finished file has nothing to refresh.
  bool RefreshViewOfFile() override;

  const StructWrappers::VirtualControllerInfo& DeviceInfo() const noexcept { return deviceInfo_; }
  // The name a controller type is reported by ("MsDevice", "UvDevice", ...).
  static std::string DeviceTypeName(Facade::Constants::VirtualDeviceTypes type);
  // "Error Encountered while loading {type} at offset {offset}." then the reason on its own
  // line; the reason is the new failure's cause.
  static Data::Exception LoadingError(const StructWrappers::VirtualControllerInfo& entry, std::exception_ptr reason);
  const DeviceErrors& DevErrors() const noexcept { return devErrors_; }
  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }

  // Installed by the conversion of older single-file layouts.
  void SetOffsetOfEndOfDevice(std::int64_t value) noexcept { offsetOfEndOfDevice_ = value; }
  void SetRunHeader(std::shared_ptr<RunHeader> value) { runHeader_ = std::move(value); }
  void SetStatusLogEntries(std::shared_ptr<StatusLog> value) { statusLog_ = std::move(value); }

 protected:
  DeviceBase(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
             const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
             std::int32_t fileRevision, bool inAcquisition, bool oldRev);

  // Reads the common part in the mode the file calls for (finished file or older layout).
  void BaseDataInitialization();
  // A finished file's controller entry must point inside the file; otherwise this device
  // fails with the loading error, and only this device: the file's other devices still load.
  void CheckDeviceOffset();
  // A random-access view of the raw file from an absolute position to its end; fails with a
  // clear message when the position lies outside the file.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> OpenViewAt(std::int64_t position, const char* what);
  static void CloseView(std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& view,
                        Readers::IViewCollectionManager& manager);

  const std::shared_ptr<Readers::IViewCollectionManager>& Manager() const noexcept { return manager_; }
  const Platform::Guid& LoaderId() const noexcept { return loaderId_; }
  const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& RawDataViewer() const noexcept {
    return rawDataViewer_;
  }
  std::int64_t OffsetOfTheEndOfDeviceCommonInfo() const noexcept { return offsetOfTheEndOfDeviceCommonInfo_; }
  const std::string& RawFileName() const noexcept { return rawFileName_; }
  bool IsInAcquisitionFile() const noexcept { return isInAcquisition_; }
  // Whether the device's temporary streams are still to be read: it was opened while the file
  // was being written, and its streams were not read since its writer ended. A writer that ends
  // clears its header's flag before the file is finished; its streams are then complete and are
  // read once more, so that a reader opening the file in between sees the scans the header
  // counts.
  bool FollowsStreams() const noexcept { return isInAcquisition_ && !streamsComplete_ && !disposed_; }
  // After a refresh that read everything: the streams of a writer that has ended need no more.
  void NoteStreamsRead() noexcept {
    if (runHeader_ && !runHeader_->IsInAcquisition()) streamsComplete_ = true;
  }
  bool OldRev() const noexcept { return oldRev_; }
  DeviceErrors& MutableDevErrors() noexcept { return devErrors_; }
  bool Disposed() const noexcept { return disposed_; }
  const std::shared_ptr<StructWrappers::RawFileInfo>& RawFileInformation() const noexcept {
    return rawFileInformation_;
  }
  // Opens (as a reader) the control block of one of the device's streams; its error, when it
  // has one, becomes a line of the device's errors.
  std::shared_ptr<Writers::BufferInfo> OpenBufferInfo(std::string_view streamName);
  // A refresh that failed puts the run header back to `previous`, but with the log counts of
  // what the logs hold, so that the header describes what the device shows.
  virtual void KeepCountsOfHeldRecords(FileIoStructs::RunHeaderStruct& previous) const;
  // Drops this reader's count of a block and, once nobody counts any more and the file is no
  // longer acquired, removes the stream's temporary file; then closes the block.
  void ReleaseBufferInfo(std::shared_ptr<Writers::BufferInfo>& block, const std::string& tempFileName);

 private:
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  StructWrappers::VirtualControllerInfo deviceInfo_;
  DeviceErrors devErrors_;
  bool disposed_ = false;
  bool inAcquisition_ = false;
  std::int64_t offsetOfEndOfDevice_ = 0;
  std::shared_ptr<ErrorLog> errorLog_;
  std::shared_ptr<InstrumentId> instrumentId_;
  std::shared_ptr<RunHeader> runHeader_;
  std::shared_ptr<StatusLog> statusLog_;
  std::int32_t fileRevision_;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  Platform::Guid loaderId_;
  bool isInAcquisition_;
  bool streamsComplete_ = false;
  bool oldRev_;
  std::string rawFileName_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> rawDataViewer_;
  std::int64_t offsetOfTheEndOfDeviceCommonInfo_ = 0;
  std::shared_ptr<StructWrappers::RawFileInfo> rawFileInformation_;
  std::shared_ptr<Writers::BufferInfo> instrumentIdBufferInfo_, statusLogHeaderBufferInfo_, statusLogBufferInfo_,
      errorLogBufferInfo_;

  void InAcquisitionInitializer();
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
