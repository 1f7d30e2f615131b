#pragma once
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A noise region chosen by hand instead of the detector's own noise estimate. The ranges are
// as stored: low is not necessarily below high.
class IManualNoiseAccess {
 public:
  virtual ~IManualNoiseAccess() = default;

  virtual bool UseManualNoiseRegion() const = 0;
  virtual Business::Range ManualNoiseRtRange() const = 0;
  virtual Business::Range ManualNoiseIntensityRange() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
