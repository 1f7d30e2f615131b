#pragma once
// One decoded item value of a self-describing record, with its display text.
#include <cstdint>
#include <memory>
#include <string>

#include "container/records/DataDescriptor.h"
#include "data/core/DynamicValue.h"

namespace VelmorPexton::Platform {
class Culture;
}

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class GenericValue {
 public:
  // An empty value: no type, no value, shown as the empty text.
  GenericValue() = default;
  // A value of the descriptor's item; numbers keep the item's decimals and notation.
  GenericValue(const DataDescriptor& descriptor, Data::DynamicValue value);

  const Data::DynamicValue& Value() const noexcept { return value_; }
  FileIoStructs::DataTypes DataType() const noexcept { return dataType_; }
  // "f" or "e" followed by the decimals for number items; empty for the others.
  const std::string& StringFormat() const noexcept { return stringFormat_; }

  // The culture of the number texts; the invariant culture unless set.
  const Platform::Culture& FormatProvider() const noexcept;
  // A null culture restores the invariant one.
  void SetFormatProvider(std::shared_ptr<const Platform::Culture> culture) { formatProvider_ = std::move(culture); }

  // The display text with the item's precision: fixed point ("f2": 40.25) or exponent form
  // ("e3": 1.235e+004) from the exact binary value, halves rounded away from zero.
  std::string ToString() const;
  // With formatted false, numbers are written as the shortest text that reads back to the
  // same binary64 value (a binary32 widened first), in general notation.
  std::string ToString(bool formatted) const;

 private:
  FileIoStructs::DataTypes dataType_ = FileIoStructs::DataTypes::Empty;
  std::string stringFormat_;
  Data::DynamicValue value_;
  std::shared_ptr<const Platform::Culture> formatProvider_;
};

// Number texts of the record display, invariant symbols ("." and "-"); exposed for the
// public header items, which use the same rules.
namespace NumberText {
// Fixed point with `decimals` decimals from the exact binary value, halves away from zero.
std::string Fixed(double value, std::int32_t decimals);
// One digit, `decimals` decimals, "e", sign and at least three exponent digits.
std::string Exponent(double value, std::int32_t decimals);
// The two above, appended to `out` (no text of their own is made).
void AppendFixed(std::string& out, double value, std::int32_t decimals);
void AppendExponent(std::string& out, double value, std::int32_t decimals);
// Shortest round-trip digits; exponent form ("1E+15", "1E-05") outside 1e-5 < |x| < 1e15.
std::string Shortest(double value);
// Fixed and Exponent worked out from every exact digit of the value: what the two above must
// always give.
std::string ExactFixed(double value, std::int32_t decimals);
std::string ExactExponent(double value, std::int32_t decimals);
}  // namespace NumberText

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
