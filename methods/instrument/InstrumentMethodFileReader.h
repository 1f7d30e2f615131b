#pragma once
#include <memory>
#include <string>

#include "methods/instrument/IInstrumentMethodFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// The entry point for stand-alone instrument-method files.
class InstrumentMethodFileReader {
 public:
  // A null name throws Data::ArgumentNullException for "fileName"; an empty one is passed on.
  static std::shared_ptr<Data::Interfaces::IInstrumentMethodFileAccess> OpenMethod(const char* fileName);
  static std::shared_ptr<Data::Interfaces::IInstrumentMethodFileAccess> OpenMethod(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
