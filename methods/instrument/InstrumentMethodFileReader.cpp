/*
 * Passes a file name to InstrumentMethodFileAccess and returns the loader as an interface;
 * failures the loader records are left for the caller to check.
 */
#include "methods/instrument/InstrumentMethodFileReader.h"

#include "base/Exceptions.h"
#include "methods/instrument/InstrumentMethodFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

std::shared_ptr<Data::Interfaces::IInstrumentMethodFileAccess> InstrumentMethodFileReader::OpenMethod(
    const char* fileName) {
  // Must precede the conversion below, since building a std::string from a null pointer is
  // undefined.
  if (fileName == nullptr) {
    throw Data::ArgumentNullException("fileName", "Instrument method file name cannot be empty.");
  }
  return OpenMethod(std::string(fileName));
}

std::shared_ptr<Data::Interfaces::IInstrumentMethodFileAccess> InstrumentMethodFileReader::OpenMethod(
    const std::string& fileName) {
  return InstrumentMethodFileAccess::Create(fileName);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
