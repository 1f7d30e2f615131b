#pragma once
#include <cstdint>

#include "container/io/IDisposableReader.h"
#include "container/io/IMemMapWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// A reader that also writes: the writable byte-array reader and the writable mapped view.
// Both sides share one disposal (IDisposable is a virtual base of each).
class IReadWriteAccessor : public virtual IDisposableReader, public virtual IMemMapWriter {
 public:
  virtual std::int32_t SuggestedChunkSize() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
