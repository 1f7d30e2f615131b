#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/settings/EdgeType.h"
#include "data/settings/PeakDirection.h"
#include "data/settings/PeakPoint.h"
#include "data/spectra/NoiseClassification.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a detected peak. Whether the baseline may go below zero is the holder's own
// choice and is not offered.
class IPeakAccess {
 public:
  virtual ~IPeakAccess() = default;

  // The peaks merged into this one, in order; empty when there are none.
  virtual std::vector<std::shared_ptr<IPeakAccess>> MergedPeaks() const = 0;
  virtual Business::PeakPoint Left() const = 0;
  virtual Business::PeakPoint Apex() const = 0;
  virtual Business::PeakPoint Right() const = 0;
  virtual double Area() const = 0;
  virtual double BasePeakMass() const = 0;
  virtual double MassToCharge() const = 0;
  virtual double ExpectedRT() const = 0;
  // -1 means not available.
  virtual double Noise() const = 0;
  virtual bool RmsNoise() const = 0;
  virtual std::int32_t ScanAtApex() const = 0;
  virtual std::optional<std::string> Name() const = 0;
  virtual std::int32_t Scans() const = 0;
  virtual EdgeType LeftEdge() const = 0;
  virtual EdgeType RightEdge() const = 0;
  virtual bool Valid() const = 0;
  virtual bool Saturated() const = 0;
  virtual bool ValleyDetect() const = 0;
  virtual PeakDirection Direction() const = 0;
  virtual double Fit() const = 0;
  virtual double FittedWidth() const = 0;
  virtual double FittedIntensity() const = 0;
  virtual double FittedRT() const = 0;
  virtual double FittedAsymmetry() const = 0;
  virtual std::int32_t FittedFunction() const = 0;
  virtual std::int32_t FittedPoints() const = 0;
  virtual double Purity() const = 0;
  virtual double PurityLowTime() const = 0;
  virtual double PurityHighTime() const = 0;
  virtual double SignalToNoise() const = 0;
  virtual NoiseClassification NoiseResult() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
