/*
 * Holds the descriptive fields of a file header in memory: who created and last changed the file,
 * its kind, revision, dates, counters and description. The getters implement the IFileHeader
 * interface, so code that only reads can work through that, while the setters fill the record one
 * field at a time. Each setter stores its value unchecked and touches no other field, so they may
 * be called in any order.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "data/records/IFileHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

// Public file-header record.
class FileHeader : public Interfaces::IFileHeader {
 public:
  FileHeader() = default;

  // Text getters return a copy, so a string obtained earlier does not change when the setter runs
  // later.
  std::string WhoCreatedId() const override { return whoCreatedId_; }
  void SetWhoCreatedId(std::string value) { whoCreatedId_ = std::move(value); }
  std::string WhoCreatedLogon() const override { return whoCreatedLogon_; }
  void SetWhoCreatedLogon(std::string value) { whoCreatedLogon_ = std::move(value); }
  std::string WhoModifiedId() const override { return whoModifiedId_; }
  void SetWhoModifiedId(std::string value) { whoModifiedId_ = std::move(value); }
  std::string WhoModifiedLogon() const override { return whoModifiedLogon_; }
  void SetWhoModifiedLogon(std::string value) { whoModifiedLogon_ = std::move(value); }
  // Within the class the plain name FileType means this method, so the enum has to be written as
  // Interfaces::FileType.
  Interfaces::FileType FileType() const override { return fileType_; }
  void SetFileType(Interfaces::FileType value) { fileType_ = value; }
  std::int32_t Revision() const override { return revision_; }
  void SetRevision(std::int32_t value) { revision_ = value; }
  Platform::LocalDateTime CreationDate() const override { return creationDate_; }
  void SetCreationDate(const Platform::LocalDateTime& value) { creationDate_ = value; }
  Platform::LocalDateTime ModifiedDate() const override { return modifiedDate_; }
  // Does not raise numberOfTimesModified_; a caller recording a change must set the date, the user
  // and the count itself.
  void SetModifiedDate(const Platform::LocalDateTime& value) { modifiedDate_ = value; }
  std::int32_t NumberOfTimesModified() const override { return numberOfTimesModified_; }
  void SetNumberOfTimesModified(std::int32_t value) { numberOfTimesModified_ = value; }
  std::int32_t NumberOfTimesCalibrated() const override { return numberOfTimesCalibrated_; }
  void SetNumberOfTimesCalibrated(std::int32_t value) { numberOfTimesCalibrated_ = value; }
  std::string FileDescription() const override { return fileDescription_; }
  void SetFileDescription(std::string value) { fileDescription_ = std::move(value); }

 private:
  std::string whoCreatedId_;
  std::string whoCreatedLogon_;
  std::string whoModifiedId_;
  std::string whoModifiedLogon_;
  // Zero-valued kind, so a record whose kind was never set has no flag bits.
  Interfaces::FileType fileType_ = Interfaces::FileType::NotSupported;
  std::int32_t revision_ = 0;
  Platform::LocalDateTime creationDate_;
  Platform::LocalDateTime modifiedDate_;
  std::int32_t numberOfTimesModified_ = 0;
  std::int32_t numberOfTimesCalibrated_ = 0;
  std::string fileDescription_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
