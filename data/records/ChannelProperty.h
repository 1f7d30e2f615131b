#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

// One free-form property of a detector channel: a text and a number with its display digits
// and units.
class ChannelProperty {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& StringValue() const { return stringValue_; }
  void SetStringValue(std::string value) { stringValue_ = std::move(value); }
  double NumericValue() const { return numericValue_; }
  void SetNumericValue(double value) { numericValue_ = value; }
  std::int32_t Digits() const { return digits_; }
  void SetDigits(std::int32_t value) { digits_ = value; }
  const std::string& Units() const { return units_; }
  void SetUnits(std::string value) { units_ = std::move(value); }

 private:
  std::string name_;
  std::string stringValue_;
  double numericValue_ = 0.0;
  std::int32_t digits_ = 0;
  std::string units_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
