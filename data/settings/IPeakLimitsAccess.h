#pragma once
#include "data/settings/LimitPeaks.h"
#include "data/settings/PeakPercent.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Which of the detected peaks are reported: the largest few, or those above a relative height.
class IPeakLimitsAccess {
 public:
  virtual ~IPeakLimitsAccess() = default;

  virtual bool IsLimitPeaksEnabled() const = 0;
  virtual Data::LimitPeaks LimitPeaks() const = 0;
  virtual double NumberOfPeaks() const = 0;
  virtual bool IsRelativePeakEnabled() const = 0;
  virtual double PercentLargestPeak() const = 0;
  virtual double PercentComponentPeak() const = 0;
  virtual Data::PeakPercent PeakPercent() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
