/*
 * Passes a negative write size to the readers' error helper, under the parameter name that
 * WriteStruct uses.
 */
#include "container/io/IMemMapWriter.h"

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces::WriterErrors {

void ThrowNegativeWriteSize(std::int32_t numBytesWrite) {
  ReaderErrors::ThrowNegativeCount("numBytesWrite", numBytesWrite);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces::WriterErrors
