#pragma once
#include <cstdint>
#include <memory>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// Owner of a table of fixed-size records that can hand out an in-memory copy of a range of
// them, answering the positions they have in the whole table.
class IRecordRangeProvider {
 public:
  virtual ~IRecordRangeProvider() = default;
  virtual std::shared_ptr<const IMemoryReader> CreateSubRangeReader(std::int32_t first, std::int32_t last) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
