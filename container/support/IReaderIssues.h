#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// Problems a reader met with the size of what it reads.
class IReaderIssues {
 public:
  virtual ~IReaderIssues() = default;
  virtual bool FileSizeExceeded() const = 0;
  virtual std::int64_t MaxSize() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
