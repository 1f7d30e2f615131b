#pragma once
#include "data/settings/IFindSettingsAccess.h"
#include "data/settings/PeakMethod.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Where and how a component's peak is looked for around its expected retention time.
class IPeakLocationSettingsAccess {
 public:
  virtual ~IPeakLocationSettingsAccess() = default;

  virtual double SignalToNoiseThreshold() const = 0;
  virtual bool AdjustExpectedRT() const = 0;
  virtual double UserEnteredRT() const = 0;
  virtual PeakMethod LocateMethod() const = 0;
  // Minutes.
  virtual double SearchWindow() const = 0;
  virtual double BaselineAndNoiseWindow() const = 0;
  // Stays valid as long as the settings do.
  virtual const IFindSettingsAccess& FindSettings() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
