#pragma once
#include <cstdint>
#include <string>

#include "data/records/GenericDataTypes.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Describes one item of a status log, trailer-extra record or tune-data record.
class IHeaderItem {
 public:
  virtual ~IHeaderItem() = default;

  virtual GenericDataTypes DataType() const = 0;
  virtual void SetDataType(GenericDataTypes value) = 0;
  virtual const std::string& Label() const = 0;
  virtual void SetLabel(std::string value) = 0;
  // Decimal places of a number item, width of a text item.
  virtual std::int32_t StringLengthOrPrecision() const = 0;
  virtual void SetStringLengthOrPrecision(std::int32_t value) = 0;
  virtual bool IsScientificNotation() const = 0;
  virtual void SetIsScientificNotation(bool value) = 0;

  // Whether the item holds a number: CHAR and the integer and floating-point types.
  virtual bool IsNumeric() const {
    const auto type = static_cast<std::int32_t>(DataType());
    return type == 1 || (type >= 5 && type <= 11);
  }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
