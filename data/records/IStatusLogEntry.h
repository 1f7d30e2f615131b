#pragma once
#include <vector>

#include "data/core/DynamicValue.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One status-log record: its time and one typed value per header item.
class IStatusLogEntry {
 public:
  virtual ~IStatusLogEntry() = default;
  // Minutes, with the single precision the log stores.
  virtual float Time() const = 0;
  // Held by the entry: callers that keep values beyond the entry copy them.
  virtual const std::vector<DynamicValue>& Values() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
