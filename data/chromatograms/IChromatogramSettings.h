#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/TraceType.h"
#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The request for one chromatogram trace: its kind, the scans it takes (by filter text) and
// its mass windows.
class IChromatogramSettings {
 public:
  virtual ~IChromatogramSettings() = default;
  // Minutes added to every time of the finished trace.
  virtual double DelayInMin() const = 0;
  // Scan filter text; empty for every scan.
  virtual const std::string& Filter() const = 0;
  virtual double FragmentMass() const = 0;
  virtual bool IncludeReference() const = 0;
  virtual std::int32_t MassRangeCount() const = 0;
  // The mass windows; a slot never filled is null.
  virtual std::vector<std::shared_ptr<IRangeAccess>> MassRanges() const = 0;
  virtual Business::TraceType Trace() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
