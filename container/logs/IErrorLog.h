#pragma once
#include <cstdint>

#include "container/logs/ErrorLogItem.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

class IErrorLog {
 public:
  virtual ~IErrorLog() = default;
  virtual std::int32_t Count() const = 0;
  // The item at `index` of the list sorted by time.
  virtual const DataModel::ErrorLogItem& GetItem(std::int32_t index) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
