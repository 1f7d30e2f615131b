#pragma once
#include <memory>
#include <string>

#include "data/records/SampleInformation.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// File-level facts of one open raw file.
class IRawDataProperties {
 public:
  virtual ~IRawDataProperties() = default;
  // Full path of the open file.
  virtual std::string Path() = 0;
  virtual std::string FileName() = 0;
  // Creation stamp of the file header, the writer's local wall-clock time as stored.
  virtual Platform::LocalDateTime CreationDate() = 0;
  // Logon of the creator.
  virtual std::string CreatorId() = 0;
  // The file's sample (sequence) row; a fresh copy per read.
  virtual std::shared_ptr<Business::SampleInformation> SampleInformation() = 0;
  // True when loading recorded an error.
  virtual bool IsError() = 0;
  // True while the file is still being acquired.
  virtual bool InAcquisition() = 0;
  // True from a successful open until disposal.
  virtual bool IsOpen() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
