#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "data/records/HeaderItem.h"
#include "data/records/TuneDataValues.h"

namespace VelmorPexton::Corvane::Data::Business {

// The tune data of a device as a plain container: its header items and its records.
class TuneData {
 public:
  const std::vector<std::shared_ptr<HeaderItem>>& Headers() const { return headers_; }
  void SetHeaders(std::vector<std::shared_ptr<HeaderItem>> value) { headers_ = std::move(value); }
  const std::vector<std::shared_ptr<Business::TuneDataValues>>& TuneDataValues() const { return values_; }
  void SetTuneDataValues(std::vector<std::shared_ptr<Business::TuneDataValues>> value) { values_ = std::move(value); }

 private:
  std::vector<std::shared_ptr<HeaderItem>> headers_;
  std::vector<std::shared_ptr<Business::TuneDataValues>> values_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
