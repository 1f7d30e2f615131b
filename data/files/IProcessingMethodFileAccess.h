#pragma once
// A processing-method file opened for reading. The records themselves are reached through
// the reader that implements this interface.
#include <cstdint>
#include <string>

#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IProcessingMethodFileAccess {
 public:
  virtual ~IProcessingMethodFileAccess() = default;
  virtual const IFileHeader& FileHeader() const = 0;
  virtual const IFileError& FileError() const = 0;
  virtual bool IsError() const = 0;
  virtual bool IsOpen() const = 0;
  virtual std::string RawFileName() const = 0;
  virtual std::int32_t ViewType() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
