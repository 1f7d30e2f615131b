#pragma once
#include <cstdint>
#include <memory>

#include "data/settings/Peak.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One candidate scan a peak search scored against the reference spectrum.
class IFindResultAccess {
 public:
  virtual ~IFindResultAccess() = default;

  virtual std::int32_t Scan() const = 0;
  virtual std::int32_t PredictedScan() const = 0;
  virtual double FoundRT() const = 0;
  virtual double FindScore() const = 0;
  virtual double ForwardScore() const = 0;
  virtual double ReverseScore() const = 0;
  virtual double ChromatogramIntensity() const = 0;
  virtual double MatchScore() const = 0;
  // The peak object itself; none when no peak was found.
  virtual std::shared_ptr<Business::Peak> FoundPeak() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
