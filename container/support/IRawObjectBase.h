#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

class IMemoryReader;

// A stored object that reads itself from a reader.
class IRawObjectBase {
 public:
  virtual ~IRawObjectBase() = default;
  // Reads the object at `dataOffset` as laid out by `fileRevision`; returns the bytes consumed.
  virtual std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
