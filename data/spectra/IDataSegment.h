#pragma once
#include <cstdint>

#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One block of extra bytes stored with a scan.
class IDataSegment {
 public:
  virtual ~IDataSegment() = default;
  virtual std::int32_t Header() const = 0;
  virtual SharedArray<std::uint8_t> Bytes() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
