#pragma once
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// What went wrong while a file was loaded: an error text with its code, and the warning and
// information lines.
class IFileError {
 public:
  virtual ~IFileError() = default;
  virtual bool HasError() const = 0;
  virtual bool HasWarning() const = 0;
  virtual std::int32_t ErrorCode() const = 0;
  virtual std::string ErrorMessage() const = 0;
  virtual std::string WarningMessage() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
