#pragma once
#include <memory>

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// Subtracts a background FT profile scan (implemented by the spectrum averager).
class IScanSubtract {
 public:
  virtual ~IScanSubtract() = default;
  virtual std::shared_ptr<Business::Scan> Subtract(const Business::Scan& foregroundScan,
                                                   const Business::Scan& backgroundScan) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
