#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {

// One tune-data record as display texts, one per header item.
class TuneDataValues {
 public:
  // Index of the tune record.
  std::int32_t ID() const { return id_; }
  void SetID(std::int32_t value) { id_ = value; }
  const std::vector<std::string>& Values() const { return values_; }
  void SetValues(std::vector<std::string> value) { values_ = std::move(value); }

 private:
  std::int32_t id_ = 0;
  std::vector<std::string> values_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
