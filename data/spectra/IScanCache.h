#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// How many recently read scans an averager keeps.
class IScanCache {
 public:
  virtual ~IScanCache() = default;
  virtual std::int32_t ScansCached() const = 0;
  virtual void SetScansCached(std::int32_t value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
