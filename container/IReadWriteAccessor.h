#pragma once
#include <cstdint>

#include "container/IDisposableReader.h"
#include "container/IMemMapWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// A reader that also writes: the writable byte-array reader and the writable mapped view.
class IReadWriteAccessor : public virtual IDisposableReader, public IMemMapWriter {
 public:
  // One disposal for both sides.
  void Dispose() override = 0;
  virtual std::int32_t SuggestedChunkSize() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
