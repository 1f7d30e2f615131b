#pragma once
#include <string>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One message of a device's error log and the retention time it was reported at.
class ErrorLogItem {
 public:
  ErrorLogItem() = default;
  ErrorLogItem(std::string errorText, double retentionTime)
      : retentionTime_(retentionTime), errorText_(std::move(errorText)) {}

  double RetentionTime() const noexcept { return retentionTime_; }
  const std::string& ErrorText() const noexcept { return errorText_; }

  // The sign of the difference of the times: 0 only when it is exactly zero.
  int CompareTo(const ErrorLogItem& other) const noexcept {
    const double d = retentionTime_ - other.retentionTime_;
    if (d == 0.0) return 0;
    return d > 0.0 ? 1 : -1;
  }

 private:
  double retentionTime_ = 0.0;
  std::string errorText_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
