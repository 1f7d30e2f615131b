#pragma once
// The device's run-header object, as far as the logs need it: the record counts of the
// status log and the error log. The device layer reads the stored run header into it.
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class RunHeader {
 public:
  RunHeader() = default;

  // Records of the status log.
  std::int32_t NumStatusLog() const noexcept { return numStatusLog_; }
  void SetNumStatusLog(std::int32_t value) noexcept { numStatusLog_ = value; }
  // Entries of the error log.
  std::int32_t NumErrorLog() const noexcept { return numErrorLog_; }
  void SetNumErrorLog(std::int32_t value) noexcept { numErrorLog_ = value; }

 private:
  std::int32_t numStatusLog_ = 0;
  std::int32_t numErrorLog_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
