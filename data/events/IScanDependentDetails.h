#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One scan that depends on a master scan: its number, its filter and its precursors.
class IScanDependentDetails {
 public:
  virtual ~IScanDependentDetails() = default;
  virtual std::int32_t ScanIndex() const = 0;
  virtual std::string FilterString() const = 0;
  virtual std::vector<double> PrecursorMassArray() const = 0;
  virtual std::vector<double> IsolationWidthArray() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
