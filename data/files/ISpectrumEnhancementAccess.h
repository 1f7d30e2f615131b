/*
 * A read-only view made of pure virtual getters: an implementer supplies the values and callers
 * can change nothing through it. It holds no state and sets no ranges or units, so code that uses
 * the numbers must check them itself. The virtual destructor lets an owner delete through this
 * type.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// How a processing method refines spectra and subtracts background on either side of a peak.
class ISpectrumEnhancementAccess {
 public:
  virtual ~ISpectrumEnhancementAccess() = default;
  virtual bool Enabled() const = 0;
  virtual std::int32_t SpectrumMethod() const = 0;
  virtual double RefineWindowSize() const = 0;
  virtual std::int32_t RefineNoiseThreshold() const = 0;
  virtual double TopRegionWidth() const = 0;
  virtual double BackgroundScalingFactor() const = 0;
  virtual std::int32_t LeftRegionMethod() const = 0;
  virtual double PointsBeforePeakTop() const = 0;
  virtual double LeftRegionPoints() const = 0;
  virtual std::int32_t RightRegionMethod() const = 0;
  virtual double PointsAfterPeakTop() const = 0;
  virtual double RightRegionPoints() const = 0;
  virtual double CutOffThreshold() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
