#pragma once
#include <memory>
#include <vector>

#include "data/spectra/ICentroidStreamAccess.h"
#include "data/spectra/IChargeEnvelope.h"
#include "data/spectra/IOvndPeakAnnotation.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A centroid stream with one annotation per centroid and the scan's charge envelopes.
class IExtendedCentroids : public virtual ICentroidStreamAccess {
 public:
  virtual bool HasChargeEnvelopes() const = 0;
  virtual std::vector<std::shared_ptr<IOvndPeakAnnotation>> Annotations() const = 0;
  virtual std::vector<std::shared_ptr<IChargeEnvelope>> ChargeEnvelopes() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
