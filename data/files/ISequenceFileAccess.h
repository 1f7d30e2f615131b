#pragma once
#include <memory>
#include <vector>

#include "data/files/ISequenceInfo.h"
#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/records/SampleInformation.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// An opened sequence file: its header, column settings and sample rows.
class ISequenceFileAccess {
 public:
  virtual ~ISequenceFileAccess() = default;
  virtual std::shared_ptr<IFileHeader> FileHeader() const = 0;
  virtual bool IsError() const = 0;
  virtual std::shared_ptr<IFileError> FileError() const = 0;
  virtual bool IsOpen() const = 0;
  // Null when the file holds no sequence information.
  virtual std::shared_ptr<ISequenceInfo> Info() const = 0;
  virtual std::vector<std::shared_ptr<Business::SampleInformation>> Samples() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
