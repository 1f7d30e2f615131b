#pragma once
#include <memory>

#include "data/chromatograms/ChromatogramPointMode.h"
#include "data/spectra/IRangeAccess.h"
#include "data/spectra/ISimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One value taken from one scan: over the whole scan (AllData) or over one mass range.
class IChromatogramPointRequest {
 public:
  virtual ~IChromatogramPointRequest() = default;
  virtual bool AllData() const = 0;
  virtual void SetAllData(bool value) = 0;
  virtual double Scale() const = 0;
  virtual void SetScale(double value) = 0;
  virtual std::shared_ptr<IRangeAccess> MassRange() const = 0;
  virtual void SetMassRange(std::shared_ptr<IRangeAccess> value) = 0;
  virtual Business::ChromatogramPointMode PointMode() const = 0;
  virtual void SetPointMode(Business::ChromatogramPointMode value) = 0;
  virtual double DataForPoint(const ISimpleScanWithHeader& scan) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
