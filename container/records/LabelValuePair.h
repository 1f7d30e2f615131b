#pragma once
#include <memory>
#include <string>

#include "container/records/GenericValue.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One item of a decoded record: its label and its value. Pairs decoded from one header share
// its label text instead of copying it per record.
class LabelValuePair {
 public:
  LabelValuePair() = default;
  LabelValuePair(std::string label, GenericValue value)
      : label_(std::make_shared<const std::string>(std::move(label))), value_(std::move(value)) {}
  LabelValuePair(std::shared_ptr<const std::string> label, GenericValue value)
      : label_(std::move(label)), value_(std::move(value)) {}

  const std::string& Label() const noexcept {
    static const std::string none;
    return label_ ? *label_ : none;
  }
  const GenericValue& Value() const noexcept { return value_; }
  GenericValue& Value() noexcept { return value_; }
  // "label: value".
  std::string ToString() const { return Label() + ": " + value_.ToString(); }

 private:
  std::shared_ptr<const std::string> label_;
  GenericValue value_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
