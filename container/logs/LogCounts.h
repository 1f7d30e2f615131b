#pragma once
// How many records the status log and the error log of a device hold. The device's run header
// carries these counts; the logs see only this much of it, and read the counts when they load,
// so a header that grows while a file is acquired is counted afresh.
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class LogCounts {
 public:
  LogCounts() = default;
  virtual ~LogCounts() = default;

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
