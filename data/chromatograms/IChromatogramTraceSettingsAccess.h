#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/TraceType.h"
#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to everything a trace request holds that a copy takes over.
class IChromatogramTraceSettingsAccess {
 public:
  virtual ~IChromatogramTraceSettingsAccess() = default;
  virtual Business::TraceType Trace() const = 0;
  virtual bool IncludeReference() const = 0;
  virtual const std::string& Filter() const = 0;
  virtual double DelayInMin() const = 0;
  virtual double FragmentMass() const = 0;
  virtual std::vector<std::shared_ptr<IRangeAccess>> MassRanges() const = 0;
  virtual std::int32_t MassRangeCount() const = 0;
  // The stored window (null for a slot never filled); outside the windows the range -1 to -1.
  virtual std::shared_ptr<IRangeAccess> GetMassRange(std::int32_t index) const = 0;
  virtual const std::vector<std::string>& CompoundNames() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
