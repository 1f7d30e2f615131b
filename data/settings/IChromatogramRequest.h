#pragma once
#include <memory>

#include "data/events/IScanSelect.h"
#include "data/spectra/IRangeAccess.h"
#include "data/spectra/ISimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One trace to generate: the time window, which scans contribute, and the value each
// contributing scan gives.
class IChromatogramRequest {
 public:
  virtual ~IChromatogramRequest() = default;
  // False when the value needs only the scan's header and event, not its spectrum.
  virtual bool RequiresScanData() const = 0;
  // Minutes.
  virtual std::shared_ptr<IRangeAccess> RetentionTimeRange() const = 0;
  virtual std::shared_ptr<IScanSelect> ScanSelector() const = 0;
  virtual double ValueForScan(const ISimpleScanWithHeader& scan) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
