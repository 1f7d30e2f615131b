#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "data/records/HeaderItem.h"
#include "data/records/StatusLogValues.h"

namespace VelmorPexton::Corvane::Data::Business {

// The status log of a device as a plain container: its header items and its records.
class StatusLog {
 public:
  const std::vector<std::shared_ptr<HeaderItem>>& Headers() const { return headers_; }
  void SetHeaders(std::vector<std::shared_ptr<HeaderItem>> value) { headers_ = std::move(value); }
  const std::vector<std::shared_ptr<Business::StatusLogValues>>& StatusLogValues() const { return values_; }
  void SetStatusLogValues(std::vector<std::shared_ptr<Business::StatusLogValues>> value) { values_ = std::move(value); }

 private:
  std::vector<std::shared_ptr<HeaderItem>> headers_;
  std::vector<std::shared_ptr<Business::StatusLogValues>> values_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
