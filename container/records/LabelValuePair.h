#pragma once
#include <string>

#include "container/records/GenericValue.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One item of a decoded record: its label and its value.
class LabelValuePair {
 public:
  LabelValuePair() = default;
  LabelValuePair(std::string label, GenericValue value) : label_(std::move(label)), value_(std::move(value)) {}

  const std::string& Label() const noexcept { return label_; }
  const GenericValue& Value() const noexcept { return value_; }
  GenericValue& Value() noexcept { return value_; }
  // "label: value".
  std::string ToString() const { return label_ + ": " + value_.ToString(); }

 private:
  std::string label_;
  GenericValue value_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
