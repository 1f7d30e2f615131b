/*
 * Builds a shared loader for a method file, first adding Extension to a name that does not end in
 * .METH in any letter case.
 */
#include "methods/InstrumentMethodFileAccess.h"

#include <cctype>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

std::string InstrumentMethodFileAccess::MethodFileName(const std::string& fileName) {
  const std::string suffix = ".METH";
  bool hasSuffix = fileName.size() >= suffix.size();
  for (std::size_t i = 0; hasSuffix && i < suffix.size(); ++i) {
    // The cast matters because std::toupper is undefined for negative char values, which bytes of
    // a non-ASCII name can have.
    const auto c = static_cast<unsigned char>(fileName[fileName.size() - suffix.size() + i]);
    hasSuffix = std::toupper(c) == suffix[i];
  }
  return hasSuffix ? fileName : fileName + Extension;
}

std::shared_ptr<InstrumentMethodFileLoader> InstrumentMethodFileAccess::Create(const std::string& fileName) {
  return std::make_shared<InstrumentMethodFileLoader>(MethodFileName(fileName));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
