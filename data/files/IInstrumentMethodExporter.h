#pragma once
#include <string>
#include <vector>

#include "data/records/IFileError.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A raw file opened to hand out the instrument method it embeds.
class IInstrumentMethodExporter : public IFileError {
 public:
  // Writes the embedded compound file to `fileName`; false when the raw file holds none.
  virtual bool ExportInstrumentMethod(const std::string& fileName, bool overwrite) = 0;
  // The device storage names of the embedded method, in order.
  virtual std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() = 0;
  virtual bool HasInstrumentMethod() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
