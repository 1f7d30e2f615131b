#pragma once
#include <memory>

#include "data/reader/IRawDataExtended.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Gives each thread a reader of its own over one open file.
class IRawFileThreadAccessor {
 public:
  virtual ~IRawFileThreadAccessor() = default;
  // A reader for the calling thread, used by one thread at a time.
  virtual std::shared_ptr<IRawDataExtended> CreateThreadAccessor() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
