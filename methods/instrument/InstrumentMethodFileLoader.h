#pragma once
// A stand-alone instrument-method file, read whole at construction: every device's method
// text and streams, the header, and what went wrong.
#include <cstdint>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "methods/instrument/IInstrumentMethodFileAccess.h"
#include "methods/instrument/StorageDescription.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class InstrumentMethodFileLoader : public Data::Interfaces::IInstrumentMethodFileAccess {
 public:
  class MyErrors : public Data::Interfaces::IFileError {
   public:
    bool HasError() const override { return hasError_; }
    bool HasWarning() const override { return false; }
    std::int32_t ErrorCode() const override { return errorCode_; }
    std::string ErrorMessage() const override { return errorMessage_; }
    std::string WarningMessage() const override { return {}; }

    void Set(std::int32_t code, std::string message) {
      hasError_ = true;
      errorCode_ = code;
      errorMessage_ = std::move(message);
    }

   private:
    bool hasError_ = false;
    std::int32_t errorCode_ = 0;
    std::string errorMessage_;
  };

  // Error codes of FileError().
  static constexpr std::int32_t FileDoesNotOpen = 1;
  static constexpr std::int32_t HeaderUnreadable = 2;
  static constexpr std::int32_t ChecksumMismatch = 3;

  // Opens the file at `fileName` as given. A file that does not open, a header that does not
  // read or a wrong checksum is recorded; a device stream that does not read whole throws.
  explicit InstrumentMethodFileLoader(const std::string& fileName);

  const Data::Interfaces::IFileError& FileError() const override { return fileError_; }
  bool IsError() const override { return isError_; }
  bool IsOpen() const override { return isOpen_; }
  const DeviceMap& Devices() const override { return devices_; }
  const StructWrappers::FileHeader& FileHeader() const override { return fileHeader_; }
  const std::vector<DataModel::StorageDescription>& Descriptions() const noexcept { return descriptions_; }

 private:
  DeviceMap devices_;
  StructWrappers::FileHeader fileHeader_;
  MyErrors fileError_;
  bool isError_ = false;
  bool isOpen_ = false;
  std::vector<DataModel::StorageDescription> descriptions_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
