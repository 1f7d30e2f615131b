/*
 * Settles the file name and hands it to a loader, which reads the file during construction.
 */
#include "methods/instrument/InstrumentMethodFileAccess.h"

#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

std::string InstrumentMethodFileAccess::MethodFileName(const std::string& fileName) {
  // Only the comparison uses upper case: "a.Meth" stays as it is, "a.raw" becomes "a.raw.meth".
  return Platform::Culture::ToUpperInvariant(fileName).ends_with(".METH") ? fileName : fileName + Extension;
}

std::shared_ptr<InstrumentMethodFileLoader> InstrumentMethodFileAccess::Create(const std::string& fileName) {
  return std::make_shared<InstrumentMethodFileLoader>(MethodFileName(fileName));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
