#pragma once
#include <memory>
#include <string>

#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/reader/Device.h"
#include "data/settings/TraceOperator.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The chromatogram a peak is searched in: two traces combined by an operator, on one detector.
class IPeakChromatogramSettingsAccess {
 public:
  virtual ~IPeakChromatogramSettingsAccess() = default;

  virtual std::string Filter() const = 0;
  // A processing-method component makes them anew on every call; a settings record answers the
  // objects it holds (none when unset).
  virtual std::shared_ptr<Business::ChromatogramTraceSettings> ChroSettings() const = 0;
  virtual std::shared_ptr<Business::ChromatogramTraceSettings> ChroSettings2() const = 0;
  virtual Business::Device Instrument() const = 0;
  virtual Data::TraceOperator TraceOperator() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
