#pragma once
#include <cstdint>
#include <span>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to one chromatogram: parallel times (minutes), intensities, scan numbers and,
// where the trace kind gives them, base-peak masses.
class IChromatogramSignalAccess {
 public:
  virtual ~IChromatogramSignalAccess() = default;
  virtual std::span<const double> Times() const = 0;
  virtual std::span<const double> Intensities() const = 0;
  virtual std::span<const std::int32_t> Scans() const = 0;
  virtual std::span<const double> BasePeakMasses() const = 0;
  virtual double EndTime() const = 0;
  virtual double StartTime() const = 0;
  // Number of points.
  virtual std::int32_t Length() const = 0;
  virtual bool HasBasePeakData() const = 0;
  virtual bool Valid() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
