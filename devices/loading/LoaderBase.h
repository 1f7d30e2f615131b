#pragma once
// What both raw-file loaders share: the error record, the version and checksum checks, and
// the loading of a finished file in file order (header, sample row, autosampler record,
// raw-file information, embedded method, checksum, devices). The loaders differ only in how
// they reach the bytes, which they state in a LoaderSettings.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/io/DataFileAccessMode.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/DeviceErrors.h"
#include "devices/loading/IRawFileLoader.h"
#include "devices/loading/LegacyFileDecoder.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class LoaderBase : public Facade::Interfaces::IRawFileLoader {
 public:
  static constexpr std::int64_t FileHeaderSize = 1356;

  ~LoaderBase() override;

  // The error record is the loader's file error; a file that another process shortened while
  // it was mapped is in error from then on.
  bool HasError() const override { return errors_.HasError() || !DamageMessage().empty(); }
  bool HasWarning() const override { return errors_.HasWarning(); }
  std::int32_t ErrorCode() const override { return errors_.ErrorCode(); }
  std::string ErrorMessage() const override;
  std::string WarningMessage() const override { return errors_.WarningMessage(); }
  DeviceErrors& Errors() noexcept { return errors_; }

  const StructWrappers::FileHeader& Header() const override { return header_; }
  // The revision of the header just read; an unknown header or a revision above 66 is
  // recorded and thrown.
  std::int32_t CheckForValidVersion(const std::string& fileKind);
  // Whether the stored checksum holds for the file the reader covers.
  bool ValidCrc(const Facade::Interfaces::IMemoryReader& reader) const;
  std::int32_t FileRevision() const noexcept { return fileRevision_; }
  const std::string& StreamId() const noexcept { return streamId_; }
  const std::string& HeaderFileMapName() const noexcept { return headerFileMapName_; }

  std::shared_ptr<IViewCollectionManager> Manager() const override { return manager_; }
  const Platform::Guid& Id() const override { return id_; }
  const std::string& RawFileName() const override { return rawFileName_; }
  std::shared_ptr<Facade::Interfaces::IAutoSamplerConfig> AutoSamplerConfig() const override { return autoSampler_; }
  std::shared_ptr<Facade::Interfaces::IMethod> MethodInfo() const override { return method_; }
  std::shared_ptr<Facade::Interfaces::ISequenceRow> Sequence() const override { return sequence_; }
  void SetSequence(std::shared_ptr<Facade::Interfaces::ISequenceRow> value) override { sequence_ = std::move(value); }
  std::shared_ptr<Facade::Interfaces::IRawFileInfo> RawFileInformation() const override { return rawFileInfo_; }
  void SetRawFileInformation(std::shared_ptr<Facade::Interfaces::IRawFileInfo> value) override {
    rawFileInfo_ = std::move(value);
  }
  bool IsOpen() const override { return isOpen_; }
  std::vector<std::shared_ptr<DataModel::DeviceContainer>> Devices() const override;
  const std::string& DataFileMapName() const override { return dataFileMapName_; }
  std::int32_t AddUse() override;
  std::int32_t RemoveUse() override;
  void AppendError(const std::exception& failure) override { errors_.AppendError(failure); }
  std::string DamageMessage() const override { return randViewer_ ? randViewer_->DamageMessage() : std::string(); }
  void RefreshDevices(std::int32_t count) override;
  std::shared_ptr<const DataModel::AuditTrail> AuditTrailInfo() override;
  std::shared_ptr<const ILegacyFileDecoder> LegacyDecoder() const override;

 protected:
  struct LoaderSettings {
    std::shared_ptr<IViewCollectionManager> manager;
    // The name the file is opened under, and the one its stream id is made from.
    std::string openName;
    std::string streamName;
    std::string dataFileMapName;
    DataFileAccessMode accessMode = DataFileAccessMode::OpenCreateRead;
    // Where the manager keeps the reason a file could not be opened.
    bool errorsByStreamId = true;
    // A file still in acquisition is handed back to the caller as not supported.
    bool refuseAcquisition = false;
    // Read the sample row, autosampler record and raw-file information from one copy of up
    // to 1 MiB when the reader prefers large reads.
    bool bufferMetaData = false;
  };

  explicit LoaderBase(std::string fileName);
  // Opens and loads the file; problems of the file are recorded, never thrown (except the
  // refusal of a file in acquisition when the settings say so).
  void Open(LoaderSettings settings);
  void DisposeDevicesAndViews();
  // Follows a file in acquisition: re-reads the shared raw-file information and grows and
  // refreshes the device list. True when the file is still acquired, has a device and every
  // device was refreshed; a failure keeps the devices that were there.
  bool RefreshAcquisition() noexcept;
  // Builds the containers of new controller entries and refreshes every device (initialising
  // the new ones), in parallel; returns the number of entries and counts those not refreshed.
  std::int32_t CreateInAcquisitionDeviceList(std::int32_t& failures);

  const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& RandViewer() const noexcept { return randViewer_; }

 private:
  void LoadRawFile(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& reader, bool mutexLock);
  std::int64_t ReadMetaData(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset);
  // Adds what the raw-file information could not take as stored to the file's error.
  void ReportInformationDamage();
  void InitialDeviceLists();
  // Hands the older single-file layout to the registered converter.
  void DecodeLegacyFile(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset);
  // The trail after the data of the last device (revision 66 and above).
  std::shared_ptr<const DataModel::AuditTrail> GetAuditTrailInfo();
  std::shared_ptr<DataModel::DeviceContainer> BuildContainer(const StructWrappers::VirtualControllerInfo& entry,
                                                             const std::string& deviceFileName);

  DeviceErrors errors_;
  std::mutex useLock_;
  std::int32_t useCount_ = 0;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> randViewer_;
  Platform::Guid id_;
  std::string rawFileName_;
  LoaderSettings settings_;
  std::shared_ptr<IViewCollectionManager> manager_;
  std::string dataFileMapName_;
  std::string headerFileMapName_;
  std::string streamId_;
  std::int32_t fileRevision_ = 0;
  bool isOpen_ = false;
  StructWrappers::FileHeader header_;
  std::shared_ptr<Facade::Interfaces::IAutoSamplerConfig> autoSampler_;
  std::shared_ptr<Facade::Interfaces::IMethod> method_;
  std::shared_ptr<Facade::Interfaces::ISequenceRow> sequence_;
  std::shared_ptr<Facade::Interfaces::IRawFileInfo> rawFileInfo_;
  mutable std::mutex devicesLock_;
  std::vector<std::shared_ptr<DataModel::DeviceContainer>> devices_;
  std::shared_ptr<ILegacyFileDecoder> legacyDecoder_;
  // Where the audit trail comes from, once loading has gone far enough to say.
  enum class AuditSource { None, Devices, Legacy };
  AuditSource auditSource_ = AuditSource::None;
  mutable std::mutex auditLock_;
  std::shared_ptr<const DataModel::AuditTrail> auditTrail_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
