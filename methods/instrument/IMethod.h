#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "methods/instrument/StorageDescription.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// The instrument method embedded in a raw file.
class IMethod {
 public:
  virtual ~IMethod() = default;

  virtual std::int32_t MethodSize() const = 0;
  virtual std::int64_t StartingOffset() const = 0;
  virtual const std::string& OriginalStorageName() const = 0;
  virtual const std::vector<DataModel::StorageDescription>& StorageDescriptions() const = 0;
  // Writes the embedded compound file to a path the caller names.
  virtual void SaveMethodFile(const std::string& methodFilePath, bool forceOverWrite) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
