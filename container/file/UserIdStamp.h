#pragma once
#include <string>

#include "container/file/FileHeaderStruct.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Who created or last changed a file, and when (the writer's local wall-clock time).
class UserIdStamp {
 public:
  UserIdStamp() = default;
  // A stamp whose file time is no representable date reads as 1601-01-01 00:00.
  explicit UserIdStamp(const FileIoStructs::UserIdStampStruct& data);

  const Platform::LocalDateTime& DateAndTime() const noexcept { return dateAndTime_; }
  void SetDateAndTime(const Platform::LocalDateTime& value) { dateAndTime_ = value; }
  const std::string& UserName() const noexcept { return data_.UserName; }
  void SetUserName(std::string value) { data_.UserName = std::move(value); }
  const std::string& WindowsLogin() const noexcept { return data_.WindowsLogin; }
  void SetWindowsLogin(std::string value) { data_.WindowsLogin = std::move(value); }
  // Whether the stored file time could be turned into a date.
  bool IsDateValid() const noexcept { return dateValid_; }

 private:
  FileIoStructs::UserIdStampStruct data_;
  Platform::LocalDateTime dateAndTime_;
  bool dateValid_ = true;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
