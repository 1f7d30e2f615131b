#pragma once
#include <cstdint>

#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One block of transient data stored with a scan.
class ITransientSegment {
 public:
  virtual ~ITransientSegment() = default;
  virtual std::int32_t Header() const = 0;
  virtual SharedArray<std::int32_t> Data() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
