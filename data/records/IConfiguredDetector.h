#pragma once
#include "data/reader/IInstrumentSelectionAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A detector selection together with how its centroid reads treat reference and exception
// peaks.
class IConfiguredDetector : public virtual Business::IInstrumentSelectionAccess {
 public:
  virtual bool UseReferenceAndExceptionData() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
