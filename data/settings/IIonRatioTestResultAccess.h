#pragma once
#include <memory>

#include "data/settings/Peak.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the outcome of one ion-ratio test.
class IIonRatioTestResultAccess {
 public:
  virtual ~IIonRatioTestResultAccess() = default;

  virtual bool PassedIonCoelutionTest() const = 0;
  virtual double MeasuredCoelution() const = 0;
  virtual double MeasuredRatio() const = 0;
  virtual double AbsWindow() const = 0;
  virtual bool PassedIonRatioTest() const = 0;
  virtual double Mass() const = 0;
  // None when no peak was detected.
  virtual std::shared_ptr<Business::Peak> DetectedPeak() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
