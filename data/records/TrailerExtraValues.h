#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {

// The trailer-extra record of one scan as display texts, one per header item.
class TrailerExtraValues {
 public:
  // The scan the record belongs to.
  std::int32_t ScanNumber() const { return scanNumber_; }
  void SetScanNumber(std::int32_t value) { scanNumber_ = value; }
  const std::vector<std::string>& Values() const { return values_; }
  void SetValues(std::vector<std::string> value) { values_ = std::move(value); }

 private:
  std::int32_t scanNumber_ = 0;
  std::vector<std::string> values_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
