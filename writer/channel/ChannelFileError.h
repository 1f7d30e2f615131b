#pragma once
// The error record of a sending writer of the channel: an error flag and text that the writer
// (or its caller) sets; never a warning, and the code is always 0.
#include <cstdint>
#include <string>
#include <utility>

#include "data/records/IFileError.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class ChannelFileError : public virtual Data::Interfaces::IFileError {
 public:
  bool HasError() const override { return hasError_; }
  void SetHasError(bool value) { hasError_ = value; }
  std::string ErrorMessage() const override { return errorMessage_; }
  void SetErrorMessage(std::string value) { errorMessage_ = std::move(value); }
  bool HasWarning() const override { return false; }
  std::int32_t ErrorCode() const override { return 0; }
  std::string WarningMessage() const override { return {}; }

 private:
  bool hasError_ = false;
  std::string errorMessage_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
