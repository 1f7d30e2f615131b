#pragma once
// Collects what goes wrong while a file is loaded or written, without throwing: one error
// text with its code, and a log of information and warning lines. Loaders, devices and
// writers each own one; one owner writes it.
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/records/IFileError.h"

namespace VelmorPexton::Corvane::Mirevo {

class DeviceErrors : public Data::Interfaces::IFileError {
 public:
  DeviceErrors();
  ~DeviceErrors() override;
  DeviceErrors(const DeviceErrors&) = delete;
  DeviceErrors& operator=(const DeviceErrors&) = delete;

  // The stored code when set; otherwise 1 for a missing error text, 2 for a non-empty one,
  // else 0.
  std::int32_t ErrorCode() const override;
  // The error text; empty when none or missing.
  std::string ErrorMessage() const override { return errorMessage_.value_or(std::string()); }
  // The error text, missing when an update gave none.
  const std::optional<std::string>& ErrorText() const noexcept { return errorMessage_; }
  bool HasError() const override;
  bool HasWarning() const override { return hasWarning_; }
  // The whole log, each line ended by "\n".
  std::string WarningMessage() const override { return warningMessage_; }

  // "Information: " + text. The first line of an empty log clears the warning flag.
  void AppendInformataion(std::string_view text);
  // "Warning: " + text; sets the warning flag.
  void AppendWarning(std::string_view text);
  void ClearAllErrorsAndWarnings();
  // Clears the code and the error text; the log stays.
  void ClearError();
  // The log becomes the single line "Information: " + text; no warning.
  void SetInformataion(std::string_view text);
  // Replaces the code and the text; a code of 0 is refused (ArgumentException). Returns
  // false, so that a caller can record and fail in one step.
  bool UpdateError(std::optional<std::string> text, std::int32_t code = -1);
  // The exception's full text and result code. Returns false.
  bool UpdateError(const std::exception& error);
  // Adds a line to the error text (a line break first unless the text is blank); the code
  // stays.
  void AppendError(std::string_view text);
  // The log becomes the single line text (no prefix).
  void UpdateWarning(std::string_view text, bool hasWarning = true);
  // Adds the exception's full text directly after the error text and takes its result
  // code. Returns false.
  bool AppendError(const std::exception& error);

 private:
  static std::string InformationLine(std::string_view text);
  static std::string WarningLine(std::string_view text);
  void AppendError(std::string_view text, std::int32_t code);
  void AppendMessage(std::string_view line);
  void ClearWarning();

  std::string warningMessage_;
  std::atomic<std::int32_t> errorCode_{0};
  std::optional<std::string> errorMessage_{std::string()};
  bool hasWarning_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo
