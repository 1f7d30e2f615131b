#pragma once
#include <cstdint>
#include <string>

#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One record of a log as label and display-text pairs.
class ILogEntryAccess {
 public:
  virtual ~ILogEntryAccess() = default;
  // Missing when the record holds no arrays.
  virtual SharedArray<std::string> Labels() const = 0;
  virtual SharedArray<std::string> Values() const = 0;
  // The number of entries.
  virtual std::int32_t Length() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
