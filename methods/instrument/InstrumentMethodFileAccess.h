#pragma once
#include <memory>
#include <string>

#include "methods/instrument/InstrumentMethodFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Makes the loader of an instrument-method file.
class InstrumentMethodFileAccess {
 public:
  static constexpr const char* Extension = ".meth";

  // The name with ".meth" appended unless it already ends so in any letter case; the name
  // itself keeps its case, since paths are case-sensitive here.
  static std::string MethodFileName(const std::string& fileName);
  static std::shared_ptr<InstrumentMethodFileLoader> Create(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
