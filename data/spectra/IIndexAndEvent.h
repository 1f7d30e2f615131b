#pragma once
#include <memory>

#include "data/spectra/IMsScanIndexAccess.h"
#include "data/events/IScanEvent.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan's index record and its scan event, read together.
class IIndexAndEvent {
 public:
  virtual ~IIndexAndEvent() = default;
  virtual std::shared_ptr<IMsScanIndexAccess> ScanIndex() const = 0;
  virtual std::shared_ptr<IScanEvent> ScanEvent() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
