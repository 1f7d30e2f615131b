#pragma once
#include <memory>
#include <string>

#include "data/files/IInstrumentMethodWriter.h"

namespace VelmorPexton::Corvane::Data::Business {

// Creates writers of instrument-method files.
class InstrumentMethodWriterFactory {
 public:
  InstrumentMethodWriterFactory() = delete;
  // A blank file name is an argument-null error naming fileName.
  static std::shared_ptr<Interfaces::IInstrumentMethodWriter> CreateInstrumentMethodWriter(const std::string& fileName);
  // A writer not yet tied to a file.
  static std::shared_ptr<Interfaces::IInstrumentMethodWriter> CreateInstrumentMethodWriter();
};

}  // namespace VelmorPexton::Corvane::Data::Business
