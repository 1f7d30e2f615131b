#pragma once
// The instrument-method record embedded in a raw file after the raw-file information: the
// method file's own header, its size and original path, the device descriptions, and the
// bytes of the compound file itself, which the record keeps so that nothing has to be read
// again through a view that may be gone by then.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/io/IMemoryReader.h"
#include "container/support/IRawObjectBase.h"
#include "methods/instrument/IMethod.h"
#include "methods/instrument/MethodInfoStruct.h"
#include "methods/instrument/StorageDescription.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class Method : public Facade::Interfaces::IMethod, public Facade::Interfaces::IRawObjectBase {
 public:
  static constexpr int FirstRevisionWithDescriptions = 44;
  // Size of the block read at once from a reader that prefers large reads.
  static constexpr std::int32_t LargeReadBlockSize = 1048576;

  Method() = default;
  // A record for embedding the method file at `methodFileLocation` under `header`: its size
  // is the file's length (0 when there is none); the bytes are read when the record is saved.
  Method(const FileHeader& header, std::string methodFileLocation);

  std::int32_t MethodSize() const override { return methodInformation_.MethodFileSize; }
  std::int64_t StartingOffset() const override { return startingOffset_; }
  const std::string& OriginalStorageName() const override { return methodFileDiskLocation_; }
  // The descriptions with every device's method text: those the record lists, then each
  // storage of the compound file that none names (described by its name). Built from the
  // embedded bytes in memory on first use, once even when threads ask together; when a
  // description's text cannot be read (the compound file does not open, lacks the storage or
  // a stream does not read whole) every use throws Data::Exception. Empty when the record was
  // not loaded.
  const std::vector<DataModel::StorageDescription>& StorageDescriptions() const override;
  void SetStorageDescriptions(std::vector<DataModel::StorageDescription> value);
  // The descriptions as the record stores them, without method texts.
  const std::vector<DataModel::StorageDescription>& StoredDescriptions() const noexcept { return storageDesc_; }
  // Writes the compound file to `methodFilePath`, replacing a file there (with or without
  // `forceOverWrite`). Failures throw Data::IOException and keep the file that was there.
  void SaveMethodFile(const std::string& methodFilePath, bool forceOverWrite) const override;
  const FileHeader& Header() const noexcept { return fileHeader_; }
  // The embedded compound file, byte for byte.
  const std::vector<std::uint8_t>& MethodFileBytes() const noexcept { return methodFile_; }

  // Reads the record at `dataOffset`; returns StartingOffset + MethodSize - dataOffset.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

 private:
  std::int64_t LoadFrom(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t position, int fileRevision);

  std::vector<DataModel::StorageDescription> storageDesc_;
  FileIoStructs::MethodInfoStruct methodInformation_;
  std::string methodFileDiskLocation_;
  FileHeader fileHeader_;
  std::int64_t startingOffset_ = 0;
  std::vector<std::uint8_t> methodFile_;

  struct BuiltDescriptions {
    std::once_flag once;
    std::vector<DataModel::StorageDescription> list;
    std::exception_ptr error;
  };
  void BuildDescriptions(BuiltDescriptions& built) const;
  // Copies of a record share what was built from the same bytes; Load and the setter start
  // afresh.
  std::shared_ptr<BuiltDescriptions> built_ = std::make_shared<BuiltDescriptions>();
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
