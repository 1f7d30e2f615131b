#pragma once
#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {
class IProcessingMethodFileAccess;  // declared with the processing-method reader
}

namespace VelmorPexton::Corvane::Data::Business {

// Opens processing-method files.
class ProcessingMethodReaderFactory {
 public:
  ProcessingMethodReaderFactory() = delete;
  static std::shared_ptr<Interfaces::IProcessingMethodFileAccess> ReadFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
