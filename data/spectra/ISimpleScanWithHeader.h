#pragma once
#include <memory>

#include "data/events/IScanEvent.h"
#include "data/spectra/ISimpleScanAccess.h"
#include "data/spectra/ISimpleScanHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A simplified scan with its header and scan event.
class ISimpleScanWithHeader {
 public:
  virtual ~ISimpleScanWithHeader() = default;
  virtual std::shared_ptr<ISimpleScanHeader> Header() const = 0;
  virtual std::shared_ptr<ISimpleScanAccess> Data() const = 0;
  virtual std::shared_ptr<IScanEvent> Event() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
