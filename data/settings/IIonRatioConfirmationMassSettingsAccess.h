#pragma once
#include "data/settings/IIntegrationSettingsAccess.h"
#include "data/settings/IIonRatioConfirmationTestAccess.h"
#include "data/settings/ISmoothingSettingsAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to one qualifier ion: its test values with the smoothing and integration its
// chromatogram is made with. Both stay valid as long as the holder does; either may be none.
class IIonRatioConfirmationMassSettingsAccess : public virtual IIonRatioConfirmationTestAccess {
 public:
  virtual const ISmoothingSettingsAccess* SmoothingData() const = 0;
  virtual const IIntegrationSettingsAccess* IntegrationSettings() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
