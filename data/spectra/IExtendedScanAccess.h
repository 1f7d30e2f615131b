#pragma once
#include "data/spectra/IExtendedCentroids.h"
#include "data/reader/IScanAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan read with its centroid annotations and charge envelopes.
class IExtendedScanAccess : public virtual IScanAccess {
 public:
  virtual const IExtendedCentroids& ExtendedCentroidsAccess() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
