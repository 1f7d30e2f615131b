#pragma once
#include <cstdint>
#include <vector>

#include "data/core/DynamicValue.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// Packs one row of values, given in header order, into the bytes of one record.
class IGenericDataPack {
 public:
  virtual ~IGenericDataPack() = default;
  virtual std::vector<std::uint8_t> ConvertDataEntryToByteArray(
      const std::vector<Data::DynamicValue>& values) const = 0;
  virtual void ConvertDataEntryToByteArray(const std::vector<Data::DynamicValue>& values,
                                           std::vector<std::uint8_t>& data) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
