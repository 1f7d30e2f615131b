#pragma once
// Creates a sequence file or rewrites an existing one. Each Save writes the whole file under
// the file's named mutex, stamped and checksummed, to a temporary file beside it that then
// takes the file's place, so that a failed save leaves the previous file whole.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/support/DeviceErrors.h"
#include "data/files/ISequenceFileWriter.h"
#include "methods/sequence/SequenceFileInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class SequenceFileWriter : public Data::Interfaces::ISequenceFileWriter,
                           public std::enable_shared_from_this<SequenceFileWriter> {
 public:
  static constexpr std::int32_t TotalUserLabels = 20;
  static constexpr const char* DisposedMessage = "Device writer has been disposed";

  // A new file gets ".sld" unless it ends so, and a time-stamped name beside the given one
  // when that exists; an existing file is read under its name as given.
  SequenceFileWriter(const std::string& fileName, bool openExisting);

  std::shared_ptr<Data::Interfaces::IFileHeader> FileHeader() const override;
  std::shared_ptr<Data::Interfaces::IFileError> FileError() const override;
  bool IsError() const override { return errors_->HasError(); }
  std::shared_ptr<Data::Interfaces::ISequenceInfo> Info() const override { return seqInfo_; }
  void SetInfo(const std::shared_ptr<const Data::Interfaces::ISequenceInfo>& value) override;
  std::vector<std::shared_ptr<Data::Business::SampleInformation>>& Samples() override { return samples_; }
  void SetSamples(std::vector<std::shared_ptr<Data::Business::SampleInformation>> value) override {
    samples_ = std::move(value);
  }
  std::string FileName() const override { return fileName_; }
  Data::Business::BracketType Bracket() const override;
  void SetBracket(Data::Business::BracketType value) override;
  std::string TrayConfiguration() const override;
  void SetTrayConfiguration(std::string value) override;
  bool SetUserColumnLabel(std::int32_t index, const std::string& label) override;
  std::string GetUserColumnLabel(std::int32_t index) override;
  void UpdateFileHeader(const Data::Interfaces::IFileHeaderUpdate& fileHeader) override;
  bool Save() override;
  void Dispose() override;

 private:
  std::string* UserColumnLabel(std::int32_t index);
  bool WriteFile();

  std::shared_ptr<DeviceErrors> errors_ = std::make_shared<DeviceErrors>();
  std::shared_ptr<StructWrappers::FileHeader> fileHeader_;
  std::string fileName_;
  bool openExisting_ = false;
  std::shared_ptr<StructWrappers::SequenceFileInfoStruct> seqInfo_;
  bool disposed_ = false;
  // An existing file that did not read leaves nothing to save; its reason is kept here.
  std::string loadError_;
  std::vector<std::shared_ptr<Data::Business::SampleInformation>> samples_;
};

class SequenceFileWriterAdapter {
 public:
  SequenceFileWriterAdapter() = delete;
  static std::shared_ptr<Data::Interfaces::ISequenceFileWriter> CreateSequenceFileWriter(const std::string& fileName,
                                                                                         bool openExisting);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
