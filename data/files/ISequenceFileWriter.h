#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/files/ISequenceInfo.h"
#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/records/IFileHeaderUpdate.h"
#include "data/records/SampleInformation.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Creates or rewrites a sequence file: its samples, column settings, the labels of its
// twenty user columns and a few header fields, written whole by each Save.
class ISequenceFileWriter {
 public:
  virtual ~ISequenceFileWriter() = default;
  virtual std::shared_ptr<IFileHeader> FileHeader() const = 0;
  virtual std::shared_ptr<IFileError> FileError() const = 0;
  virtual bool IsError() const = 0;
  // Null when an existing file could not be read.
  virtual std::shared_ptr<ISequenceInfo> Info() const = 0;
  // Takes the value's bracket, tray, columns and labels; null starts from a new sequence's.
  virtual void SetInfo(const std::shared_ptr<const ISequenceInfo>& value) = 0;
  virtual std::vector<std::shared_ptr<Business::SampleInformation>>& Samples() = 0;
  virtual void SetSamples(std::vector<std::shared_ptr<Business::SampleInformation>> value) = 0;
  virtual std::string FileName() const = 0;
  virtual Business::BracketType Bracket() const = 0;
  virtual void SetBracket(Business::BracketType value) = 0;
  virtual std::string TrayConfiguration() const = 0;
  virtual void SetTrayConfiguration(std::string value) = 0;
  // 0 to 4 the user labels, 5 to 19 the extra columns'; another index is recorded as an
  // error and gives false (set) or the empty text (get).
  virtual bool SetUserColumnLabel(std::int32_t index, const std::string& label) = 0;
  virtual std::string GetUserColumnLabel(std::int32_t index) = 0;
  virtual void UpdateFileHeader(const IFileHeaderUpdate& fileHeader) = 0;
  virtual bool Save() = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
