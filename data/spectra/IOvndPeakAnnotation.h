#pragma once
#include <cstdint>
#include <optional>

#include "data/spectra/IChargeEnvelopePeak.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The annotation of one centroid, with the index of its charge envelope when it has one.
class IOvndPeakAnnotation : public virtual IChargeEnvelopePeak {
 public:
  virtual std::optional<std::int32_t> ChargeEnvelopeIndex() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
