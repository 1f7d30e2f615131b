#pragma once
#include <memory>
#include <vector>

#include "data/spectra/IChargeEnvelopeSummary.h"
#include "data/spectra/IOvndPeakAnnotation.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Decoded centroid annotations and charge envelopes of one scan.
class ICentroidAnnotations {
 public:
  virtual ~ICentroidAnnotations() = default;
  virtual bool HasChargeEnvelopes() const = 0;
  // False when the stored data were malformed.
  virtual bool IsValid() const = 0;
  virtual std::vector<std::shared_ptr<IChargeEnvelopeSummary>> ChargeEnvelopes() const = 0;
  virtual std::vector<std::shared_ptr<IOvndPeakAnnotation>> CentroidAnnotations() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
