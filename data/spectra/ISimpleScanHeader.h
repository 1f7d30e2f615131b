#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Scan number and retention time of a scan read in simplified form.
class ISimpleScanHeader {
 public:
  virtual ~ISimpleScanHeader() = default;
  // Minutes.
  virtual double RetentionTime() const = 0;
  virtual std::int32_t ScanNumber() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
