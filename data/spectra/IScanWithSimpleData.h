#pragma once
#include <memory>

#include "data/spectra/ISimpleScanAccess.h"

namespace VelmorPexton::Corvane::Data::Business {
class ScanEventHelper;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan's event (wrapped for filter tests) with its masses and intensities.
class IScanWithSimpleData {
 public:
  virtual ~IScanWithSimpleData() = default;
  virtual std::shared_ptr<Business::ScanEventHelper> ScanEvent() const = 0;
  virtual std::shared_ptr<ISimpleScanAccess> Data() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
