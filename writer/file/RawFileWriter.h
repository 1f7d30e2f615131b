#pragma once
// The writer of one new raw file. While the acquisition runs it publishes the raw-file
// information in shared memory, where the device writers register; a partial save writes the
// file-level records at the start of the file, a full save stitches every device's streams in,
// appends the audit trail and stores the checksum.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container/file/AutoSamplerConfig.h"
#include "container/file/RawFileInfo.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/DeviceErrors.h"
#include "methods/instrument/EmbeddedMethod.h"
#include "methods/sequence/SequenceRow.h"
#include "platform/Guid.h"
#include "writer/file/IRawFileWriter.h"
#include "writer/records/LogItemWriters.h"
#include "writer/stitching/IRawFileDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class RawFileWriter : public IRawFileWriter {
 public:
  static constexpr const char* CorruptedFilePostFix = "_CORRUPTED";
  static constexpr std::int32_t SavedTooEarly = -100;
  static constexpr std::size_t MaxFileNameLength = 256;
  static constexpr std::size_t RawFileInfoStructSize = FileIoStructs::RawFileInfoStruct::kSize;

  // The file name a failed file is moved to: the base name followed by the postfix, cut to
  // `MaxFileNameLength` characters and to what the system accepts as a file name.
  static std::string CorruptFileName(const std::string& baseName, const std::string& extension);

  RawFileWriter(const std::string& fileName, const Platform::Guid& instanceGuid, bool timeStampIfExists,
                bool skipStreamFolder);
  ~RawFileWriter() override;
  RawFileWriter(const RawFileWriter&) = delete;
  RawFileWriter& operator=(const RawFileWriter&) = delete;

  bool IsError() const override { return HasError(); }
  bool HasError() const override { return errors_.HasError(); }
  bool HasWarning() const override { return errors_.HasWarning(); }
  std::int32_t ErrorCode() const override { return errors_.ErrorCode(); }
  std::string ErrorMessage() const override { return errors_.ErrorMessage(); }
  std::string WarningMessage() const override { return errors_.WarningMessage(); }
  bool ShouldSaveChanges() const override { return shouldSaveChanges_; }
  void SetShouldSaveChanges(bool value) override { shouldSaveChanges_ = value; }
  const std::string& RawFileName() const override { return rawFileName_; }
  std::uint32_t CheckSum() const override { return fileHeader_.CheckSum(); }

  bool RefreshViewOfFile() override;
  std::vector<Data::Business::Device> GetConnectedDevices() override;
  bool UpdateFileHeader(const Data::Interfaces::IFileHeader* fileHeader) override;
  bool UpdateAutoSampler(const Data::Interfaces::IAutoSamplerInformation* autoSamplerInformation) override;
  bool UpdateSequenceRow(const Data::Interfaces::ISampleInformation* sequenceRowSampleInfo) override;
  bool UpdateCreatorLogon(const std::string& creatorLogon) override;
  bool UpdateCreatorId(const std::string& creatorId) override;
  bool UpdateUserLabels(const std::vector<std::string>& userLabels) override;
  bool UpdateUserLabel(const std::string& userLabel, int index) override;
  bool UpdateCreationDate(const Platform::LocalDateTime& date) override;
  bool AddAuditEntry(const Platform::LocalDateTime& timeChanged, int whatChanged, const std::string& comment) override;
  bool StoreInstrumentMethod(const std::string& instrumentMethodPath, const std::vector<std::string>* storageNames,
                             const std::vector<std::string>* descriptions, bool shouldBeDeleted) override;
  bool SaveRawFile(bool partialSave) override;
  void Dispose() override;

 private:
  void SetUpStreamFolder(const std::string& fileName, bool timeStampIfExists);
  void RemoveWhatDeadWritersLeft(const std::string& fileName, bool skipStreamFolder);
  void InitializeWriter();
  bool Enter(const char* name);
  bool Exit(const char* name, bool result);
  bool Update(const char* name, const std::function<bool()>& update);
  bool PerformSave();
  bool PerformPartialSave();
  bool StitchFiles();
  bool RemapViewOfFile();
  void RenameCorruptFile();
  void InternalDispose();
  // Reads the shared information, lets `change` edit it and writes it back, all under the
  // mutex the device writers register under, so that no registration is lost in between.
  bool UpdateSharedInfo(const std::function<bool(FileIoStructs::RawFileInfoStruct&)>& change);
  std::string RawFileInfoMutexName() const;
  std::unique_ptr<IRawFileDeviceWriter> CreateStitcher(const FileIoStructs::VirtualControllerInfoStruct& controller);

  StructWrappers::FileHeader fileHeader_;
  Platform::Guid instanceGuid_;
  DeviceErrors errors_;
  std::unique_ptr<std::fstream> binaryFileWriter_;
  bool disposed_ = false;
  std::unique_ptr<StructWrappers::EmbeddedMethod> embeddedInstrumentMethod_;
  StructWrappers::SequenceRow sequenceRow_;
  StructWrappers::AutoSamplerConfig autoSamplerConfig_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> rawFileInfoAccessor_;
  std::unique_ptr<StructWrappers::RawFileInfo> rawFileInfo_;
  std::vector<std::unique_ptr<IRawFileDeviceWriter>> deviceWriterList_;
  std::vector<AuditDataItem> auditDataListItems_;
  bool shouldSaveChanges_ = false;
  std::string rawFileName_;
  bool partialSave_ = false;
  // The devices the shared controller table listed at the last save, and at the last full
  // save that succeeded (-1 before one): a device that joins a file already saved in full
  // cannot be stitched into it.
  std::int32_t controllersAtSave_ = 0;
  std::int32_t controllersAtFullSave_ = -1;
  std::int64_t rawFileInfoPosition_ = 0;
  bool createdFile_ = false;
};

class RawFileWriterAdapter {
 public:
  // A new writer with a new instance identifier; exceptions of its construction pass on.
  static std::unique_ptr<IRawFileWriter> GetRawFileWriter(const std::string& fileName, bool timeStampIfExists,
                                                          bool skipStreamFolder);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
