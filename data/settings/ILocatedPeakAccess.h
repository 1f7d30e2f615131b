#pragma once
#include <memory>
#include <vector>

#include "data/settings/Peak.h"
#include "data/settings/PeakMethod.h"

namespace VelmorPexton::Corvane::Data::Business {
class FindResult;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// The peak a search settled on, how it was chosen and the candidates it scored.
class ILocatedPeakAccess {
 public:
  virtual ~ILocatedPeakAccess() = default;

  // None when no peak was detected.
  virtual std::shared_ptr<Business::Peak> DetectedPeak() const = 0;
  virtual PeakMethod Method() const = 0;
  virtual bool ValidRTReference() const = 0;
  // A snapshot of the candidates (the same objects); empty when there are none.
  virtual std::vector<std::shared_ptr<Business::FindResult>> FindResults() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
