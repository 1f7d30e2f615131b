#pragma once
#include <memory>
#include <string>

#include "data/files/IInstrumentMethodExporter.h"

namespace VelmorPexton::Corvane::Data::Business {

// Opens a raw file to export the instrument method it holds.
class InstrumentMethodExporterFactory {
 public:
  InstrumentMethodExporterFactory() = delete;
  static std::shared_ptr<Interfaces::IInstrumentMethodExporter> ReadFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
