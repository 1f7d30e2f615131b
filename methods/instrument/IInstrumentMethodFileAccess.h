#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/files/IInstrumentMethodDataAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// An opened instrument-method file.
class IInstrumentMethodFileAccess {
 public:
  // Device name and its data, in the order of the file's device descriptions.
  using DeviceMap = std::vector<std::pair<std::string, std::shared_ptr<const IInstrumentMethodDataAccess>>>;

  virtual ~IInstrumentMethodFileAccess() = default;
  virtual const IFileError& FileError() const = 0;
  virtual bool IsError() const = 0;
  virtual bool IsOpen() const = 0;
  virtual const DeviceMap& Devices() const = 0;
  virtual const IFileHeader& FileHeader() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
