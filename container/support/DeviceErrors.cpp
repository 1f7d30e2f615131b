/*
 * Keeps two independent records: an error, made of a code and an optional text, and a log of
 * prefixed lines with a warning flag. Updating an error replaces code and text together, appending
 * extends the text, and the log methods leave the error alone. Only the code is atomic; the texts
 * and the flag are plain members without a lock.
 */
#include "container/support/DeviceErrors.h"

#include <utility>

#include "container/support/Utilities.h"
#include "base/Exceptions.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

bool IsBlank(const std::optional<std::string>& text) { return !text || Platform::IsBlank(*text); }

}  // namespace

DeviceErrors::DeviceErrors() { warningMessage_.reserve(500); }

DeviceErrors::~DeviceErrors() = default;

// A text appended without a code still counts as an error: on a fresh object, AppendError("x")
// leaves the stored code at 0 and this returns 2.
std::int32_t DeviceErrors::ErrorCode() const {
  const std::int32_t code = errorCode_.load();
  if (code != 0) return code;
  if (!errorMessage_) return 1;
  return errorMessage_->empty() ? 0 : 2;
}

bool DeviceErrors::HasError() const { return ErrorCode() != 0 || (errorMessage_ && !errorMessage_->empty()); }

std::string DeviceErrors::InformationLine(std::string_view text) { return "Information: " + std::string(text); }

std::string DeviceErrors::WarningLine(std::string_view text) { return "Warning: " + std::string(text); }

void DeviceErrors::AppendMessage(std::string_view line) {
  warningMessage_ += line;
  warningMessage_ += '\n';
}

void DeviceErrors::ClearWarning() {
  warningMessage_.clear();
  hasWarning_ = false;
}

void DeviceErrors::AppendInformataion(std::string_view text) {
  if (warningMessage_.empty()) {
    SetInformataion(text);
    return;
  }
  AppendMessage(InformationLine(text));
}

void DeviceErrors::AppendWarning(std::string_view text) {
  AppendMessage(WarningLine(text));
  hasWarning_ = true;
}

void DeviceErrors::ClearAllErrorsAndWarnings() {
  ClearError();
  ClearWarning();
}

void DeviceErrors::ClearError() {
  errorCode_.exchange(0);
  // An empty text, not a missing one: with the code at 0, a missing text would make ErrorCode
  // return 1.
  errorMessage_ = std::string();
}

void DeviceErrors::SetInformataion(std::string_view text) {
  ClearWarning();
  AppendMessage(InformationLine(text));
}

bool DeviceErrors::UpdateError(std::optional<std::string> text, std::int32_t code) {
  // Zero means "no code stored", so it is refused before either field changes.
  if (code == 0) {
    throw Data::ArgumentException(
        "This method is inteneded for setting error code and error message. It's not used for clearing error.");
  }
  errorCode_.exchange(code);
  errorMessage_ = std::move(text);
  return false;
}

bool DeviceErrors::UpdateError(const std::exception& error) {
  // ExceptionResultCode never yields 0, so this call cannot run into the refusal of a zero code.
  return UpdateError(Utilities::ToMessageAndCompleteStacktrace(error), Utilities::ExceptionResultCode(error));
}

void DeviceErrors::AppendError(std::string_view text) {
  // "A" followed by "B" gives "A\nB". A blank text is kept as it is, but gets no line break.
  std::string combined = IsBlank(errorMessage_) ? errorMessage_.value_or(std::string()) : *errorMessage_ + "\n";
  combined += text;
  errorMessage_ = std::move(combined);
}

void DeviceErrors::UpdateWarning(std::string_view text, bool hasWarning) {
  ClearWarning();
  AppendMessage(text);
  hasWarning_ = hasWarning;
}

bool DeviceErrors::AppendError(const std::exception& error) {
  AppendError(Utilities::ToMessageAndCompleteStacktrace(error), Utilities::ExceptionResultCode(error));
  return false;
}

void DeviceErrors::AppendError(std::string_view text, std::int32_t code) {
  // No separator is added here; the exception text passed in begins with its own line break.
  errorMessage_ = errorMessage_.value_or(std::string()) + std::string(text);
  errorCode_.exchange(code);
}

}  // namespace VelmorPexton::Corvane::Mirevo
