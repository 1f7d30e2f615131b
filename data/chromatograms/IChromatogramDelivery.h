#pragma once
#include <memory>

#include "data/settings/IChromatogramRequest.h"

namespace VelmorPexton::Corvane::Data::Business {
class ChromatogramSignal;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// One chromatogram to generate: what to compute, and the receiver of the finished signal.
// Process is called once, on whichever generation thread completes the chromatogram.
class IChromatogramDelivery {
 public:
  virtual ~IChromatogramDelivery() = default;
  virtual std::shared_ptr<IChromatogramRequest> Request() const = 0;
  virtual void Process(std::shared_ptr<Business::ChromatogramSignal> signal) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
