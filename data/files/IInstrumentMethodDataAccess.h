#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One device of an instrument-method file: its method as text and its other streams as bytes.
class IInstrumentMethodDataAccess {
 public:
  virtual ~IInstrumentMethodDataAccess() = default;
  virtual const std::string& MethodText() const = 0;
  // Every stream of the device but "Text", by name.
  virtual const std::map<std::string, std::vector<std::uint8_t>>& StreamBytes() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
