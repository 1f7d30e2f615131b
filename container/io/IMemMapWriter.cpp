#include "container/io/IMemMapWriter.h"

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces::WriterErrors {

void ThrowNegativeWriteSize(std::int32_t numBytesWrite) {
  throw Data::ArgumentOutOfRangeException("numBytesWrite",
                                          fmt::format("Count cannot be negative: {}.", numBytesWrite));
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces::WriterErrors
