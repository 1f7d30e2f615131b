#pragma once
// The common part of the device writers of a file in acquisition: the device's controller
// slot, its shared run header, and the four streams every device has (instrument identity,
// status-log header, status log, error log) with their shared control blocks.
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "container/file/VirtualDeviceTypes.h"
#include "container/records/DataDescriptors.h"
#include "container/support/DeviceErrors.h"
#include "container/support/Utilities.h"
#include "data/core/DynamicValue.h"
#include "data/reader/Device.h"
#include "data/records/IFileError.h"
#include "data/records/IHeaderItem.h"
#include "data/records/IInstrumentDataAccess.h"
#include "platform/Guid.h"
#include "container/io/TempFileHelper.h"
#include "writer/devices/DeviceWriterInterfaces.h"
#include "writer/devices/DeviceAcquireStatus.h"
#include "writer/devices/SharedRunHeader.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class BufferInfo;

class BaseDeviceWriter : public virtual Data::Interfaces::IBaseDeviceWriter,
                         public virtual Data::Interfaces::IBinaryBaseDataWriter {
 public:
  static constexpr const char* ErrorMsgDeviceNotReadyOrHeaderDefSaved =
      "Either the device is not ready for acquiring data or the header definition has already been created.";
  using HeaderItems = std::vector<std::shared_ptr<Data::Interfaces::IHeaderItem>>;

  ~BaseDeviceWriter() override;
  BaseDeviceWriter(const BaseDeviceWriter&) = delete;
  BaseDeviceWriter& operator=(const BaseDeviceWriter&) = delete;

  bool WriteInstrumentInfo(const Data::Interfaces::IInstrumentDataAccess& instId) override;
  bool WriteInstrumentInfo(std::span<const std::uint8_t> packedInstId);
  bool WriteInstExpectedRunTime(double runTime) override;
  bool WriteInstComments(const std::string& comment1, const std::string& comment2) override;
  bool WriteStatusLogHeader(const HeaderItems& headerItems) override;
  bool WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) override;
  bool WriteStatusLog(float retentionTime, std::span<const std::uint8_t> packedValues) override;
  bool WriteErrorLog(float retentionTime, const std::string& errorLog) override;
  bool WriteBinaryErrorLog(float retentionTime, std::span<const std::uint8_t> packedLogMessage) override;

  bool HasError() const override { return DevErrors.HasError(); }
  bool HasWarning() const override { return DevErrors.HasWarning(); }
  std::int32_t ErrorCode() const override { return DevErrors.ErrorCode(); }
  std::string ErrorMessage() const override { return DevErrors.ErrorMessage(); }
  std::string WarningMessage() const override { return DevErrors.WarningMessage(); }

  bool IsPreparedForRun() const noexcept { return DeviceAcqStatus.CanDeviceAcquireData(); }
  VirtualDeviceAcquireStatus Status() const noexcept { return DeviceAcqStatus.DeviceStatus(); }
  std::int32_t RegisteredDeviceIndex() const noexcept { return registeredDeviceIndex_; }
  const FileIoStructs::RunHeaderStruct& RunHeaderRecord() const noexcept { return DeviceRunHeader.Record(); }

  // Clears the shared in-acquisition flag, refuses every later call and releases the streams;
  // temporary files go when nobody refers to them any more.
  void Dispose() override;

 protected:
  BaseDeviceWriter(Data::Business::Device deviceType, std::int32_t deviceIndex, const std::string& fileName,
                   std::int32_t fileRevision, bool creationFlag, std::int16_t runHeaderRevision,
                   std::uint8_t dataDomain);

  // True (and `text` recorded unless an error is already there) when data cannot be written.
  bool CannotAcquire(const char* text);
  // The generic header of `flag` into the stream `stream`; `recordSizeExtra` is added to the
  // data block's record size (4 for the timed status log).
  bool WriteGenericHeader(const HeaderItems* headerItems, GenericHeaderWrittenFlag flag, DataStreamType stream,
                          BufferInfo* headerBlock, BufferInfo* dataBlock, DataModel::DataDescriptors& descriptors,
                          std::int32_t recordSizeExtra);
  void UpdateReady();
  // Creates a temporary stream for `stream` with the device's prefix; the path goes to `path`.
  bool CreateStream(DataStreamType stream, std::string_view name, std::string& path, bool writeInitialCount,
                    bool resetPosition);
  std::shared_ptr<BufferInfo> CreateBlock(std::string_view name, std::int32_t blockSize);
  void ReleaseBlock(std::shared_ptr<BufferInfo>& block, const std::string& tempFile, bool deletePermitted = true);
  void RecordException(const std::exception& error);
  // Publishes the run header, then enters the device in the controller table; the last step of
  // a new device's construction.
  bool PublishDevice();
  std::ofstream* Stream(DataStreamType stream) { return DataStreamWriters[static_cast<std::size_t>(stream)].get(); }
  // Lets go of the temporary streams: from then on a writer that starts may remove those that
  // no raw-file writer holds either. The last step of a disposal.
  void ReleaseStreamHolds() noexcept;

  Platform::Guid DeviceId;
  DeviceErrors DevErrors;
  DeviceAcquireStatus DeviceAcqStatus;
  std::int32_t FileRevision = 66;
  Data::Business::Device DeviceType;
  Facade::Constants::VirtualDeviceTypes VirtualType;
  std::array<std::unique_ptr<std::ofstream>, static_cast<std::size_t>(DataStreamType::EndOfType)> DataStreamWriters;
  SharedRunHeader DeviceRunHeader;
  std::string DataFileMapName;
  std::string RawFileName;
  bool InCreation = false;
  bool SlotTaken = false;
  std::vector<std::int32_t> WrittenGenericHeadersFlags{0, 1, 1};

 private:
  // Whether the shared controller table already lists a mass spectrometer.
  bool HasMsController();
  bool InitializeRunHeader(std::int16_t runHeaderRevision, std::uint8_t dataDomain);
  bool WriteStatusLogBytes(float retentionTime, std::span<const std::uint8_t> bytes, bool counted);
  bool WriteErrorLogEntry(float retentionTime, const std::function<bool(std::ostream&)>& write);

  std::shared_ptr<BufferInfo> errorLogBufferInfo_, instrumentIdBufferInfo_, statusLogHeaderBufferInfo_,
      statusLogBufferInfo_;
  Utilities::Mutex noNamedStatusLogMutex_, noNamedErrorLogMutex_;
  bool readOnly_ = false;
  std::int32_t registeredDeviceIndex_ = -1;
  bool disposed_ = false;
  std::int32_t writtenInstId_ = 0, writtenExpectedRunTime_ = 0, writtenRunHeaderComments_ = 0;
  DataModel::DataDescriptors statusLogHeader_;
  std::string rawFileInformationMapName_;
  // This writer's hold on each temporary stream it made, kept until it is disposed.
  std::vector<TempFileHold> streamHolds_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
