#pragma once
// Writing instrument-method compound files: a builder that starts empty or from an existing
// file, holds the devices' methods and the header, and saves the whole file; the writer the
// data layer's factory hands out over it.
#include <memory>
#include <string>

#include "container/file/StoredFileHeader.h"
#include "container/support/DeviceErrors.h"
#include "data/files/IInstrumentMethodWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class IInstrumentMethodBuilder {
 public:
  virtual ~IInstrumentMethodBuilder() = default;
  virtual bool HasError() const = 0;
  virtual std::string ErrorMessage() const = 0;
  virtual const std::string& Name() const = 0;
  virtual const StructWrappers::FileHeader& FileHeader() const = 0;
  virtual void UpdateFileHeaderDescription(const std::string& description) = 0;
  virtual void UpdateFileHeader(const Data::Interfaces::IFileHeader& fileHeader) = 0;
  virtual Data::Interfaces::IInstrumentMethodWriter::DeviceTable& GetDevices() = 0;
  virtual bool SaveAs(const std::string& fileName) = 0;
};

// Saves each file whole: "AuditData" (an empty audit trail), "Varq Header" and one storage
// of streams per device, checksummed. The file is built in memory and takes its place only
// when complete, so that a failed save leaves the previous file as it was.
class OleInstrumentMethodBuilder : public DeviceErrors, public IInstrumentMethodBuilder {
 public:
  static constexpr const char* AuditDataStreamName = "AuditData";

  // Loads the file of that name when it exists; a file that does not read leaves the builder
  // in error, and every save then fails.
  explicit OleInstrumentMethodBuilder(std::string fileName);

  bool HasError() const override { return DeviceErrors::HasError(); }
  std::string ErrorMessage() const override { return DeviceErrors::ErrorMessage(); }
  const std::string& Name() const override { return name_; }
  const StructWrappers::FileHeader& FileHeader() const override { return fileHeader_; }
  void UpdateFileHeaderDescription(const std::string& description) override {
    fileHeader_.SetFileDescription(description);
  }
  // Keeps the update's who-modified fields in later saves when they differ from the current.
  void UpdateFileHeader(const Data::Interfaces::IFileHeader& fileHeader) override;
  Data::Interfaces::IInstrumentMethodWriter::DeviceTable& GetDevices() override { return devices_; }
  // A blank name is an argument error for "name"; ".meth" is appended unless present.
  bool SaveAs(const std::string& fileName) override;

 private:
  void OpenInstrumentMethodFile(const std::string& fileName);
  std::vector<std::uint8_t> BuildFile(const StructWrappers::FileHeader& header) const;

  Data::Interfaces::IInstrumentMethodWriter::DeviceTable devices_;
  StructWrappers::FileHeader fileHeader_;
  bool isWhoModifiedChanged_ = false;
  std::string name_;
};

class InstrumentMethodWriter : public Data::Interfaces::IInstrumentMethodWriter {
 public:
  explicit InstrumentMethodWriter(std::shared_ptr<IInstrumentMethodBuilder> builder)
      : instrumentMethodsBuilder_(std::move(builder)) {}

  std::string FileName() const override { return instrumentMethodsBuilder_->Name(); }
  bool HasError() const override { return instrumentMethodsBuilder_->HasError(); }
  std::string ErrorMessage() const override { return instrumentMethodsBuilder_->ErrorMessage(); }
  std::shared_ptr<Data::Interfaces::IFileHeader> FileHeader() const override;
  void UpdateFileHeader(const Data::Interfaces::IFileHeader& fileHeader) override {
    instrumentMethodsBuilder_->UpdateFileHeader(fileHeader);
  }
  void UpdateFileHeaderDescription(const std::string& description) override {
    instrumentMethodsBuilder_->UpdateFileHeaderDescription(description);
  }
  DeviceTable& GetDevices() override { return instrumentMethodsBuilder_->GetDevices(); }
  bool Save() override { return SaveAs(FileName()); }
  bool SaveAs(const std::string& fileName) override { return instrumentMethodsBuilder_->SaveAs(fileName); }

 private:
  std::shared_ptr<IInstrumentMethodBuilder> instrumentMethodsBuilder_;
};

class InstrumentMethodWriterAdapter {
 public:
  InstrumentMethodWriterAdapter() = delete;
  static std::shared_ptr<Data::Interfaces::IInstrumentMethodWriter> CreateInstrumentMethodWriter(
      const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
