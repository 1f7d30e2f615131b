#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/ICentroidPeak.h"
#include "data/spectra/ISimpleScanAccess.h"
#include "data/spectra/PeakOptions.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read-only view of a centroid list as parallel arrays (any array may be missing).
class ICentroidStreamAccess : public virtual ISimpleScanAccess {
 public:
  virtual std::int32_t ScanNumber() const = 0;
  virtual std::int32_t Length() const = 0;
  virtual std::int32_t CoefficientsCount() const = 0;
  virtual SharedArray<double> Coefficients() const = 0;
  virtual SharedArray<double> Resolutions() const = 0;
  virtual SharedArray<double> Baselines() const = 0;
  virtual SharedArray<double> Noises() const = 0;
  virtual SharedArray<double> Charges() const = 0;
  virtual SharedArray<PeakOptions> Flags() const = 0;
  // One peak per centroid, with its signal-to-noise ratio; empty for an empty stream.
  virtual std::vector<std::shared_ptr<ICentroidPeak>> GetCentroids() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
