#pragma once
#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {
class IInstrumentMethodFileAccess;  // declared by the method-file layer
}

namespace VelmorPexton::Corvane::Data::Business {

// Opens instrument-method files.
class InstrumentMethodReaderFactory {
 public:
  InstrumentMethodReaderFactory() = delete;
  static std::shared_ptr<Interfaces::IInstrumentMethodFileAccess> ReadFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
