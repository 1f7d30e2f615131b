#pragma once
#include <memory>

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// Adds two FT profile scans (implemented by the spectrum averager; a Scan only holds it).
class IScanAdd {
 public:
  virtual ~IScanAdd() = default;
  virtual std::shared_ptr<Business::Scan> Add(const Business::Scan& firstScan, const Business::Scan& secondScan) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
