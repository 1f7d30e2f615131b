#pragma once
#include <cstdint>

#include "container/support/IReaderIssues.h"

namespace VelmorPexton::Corvane::Mirevo {

// The reader issues of a reader that has none.
class NoIssues : public Facade::Interfaces::IReaderIssues {
 public:
  bool FileSizeExceeded() const override { return false; }
  std::int64_t MaxSize() const override { return 0; }
};

}  // namespace VelmorPexton::Corvane::Mirevo
