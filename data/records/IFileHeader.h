#pragma once
#include <cstdint>
#include <string>

#include "data/records/FileType.h"
#include "data/records/IFileHeaderUpdate.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The header every file of the family begins with: who created and last changed it, when,
// its kind and revision, and its description.
class IFileHeader : public IFileHeaderUpdate {
 public:
  virtual std::string WhoModifiedId() const = 0;
  virtual std::string WhoModifiedLogon() const = 0;
  virtual Interfaces::FileType FileType() const = 0;
  // The file revision, which selects the layout of every record of the file.
  virtual std::int32_t Revision() const = 0;
  // Stamps hold the writer's local wall-clock time, as stored.
  virtual Platform::LocalDateTime CreationDate() const = 0;
  virtual Platform::LocalDateTime ModifiedDate() const = 0;
  virtual std::int32_t NumberOfTimesModified() const = 0;
  virtual std::int32_t NumberOfTimesCalibrated() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
