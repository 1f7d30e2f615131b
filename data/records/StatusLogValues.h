#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {

// One status-log record of a device as display texts, one per header item.
class StatusLogValues {
 public:
  // Retention time of the record, in minutes.
  double RetentionTime() const { return retentionTime_; }
  void SetRetentionTime(double value) { retentionTime_ = value; }
  const std::vector<std::string>& Values() const { return values_; }
  void SetValues(std::vector<std::string> value) { values_ = std::move(value); }

 private:
  double retentionTime_ = 0.0;
  std::vector<std::string> values_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
