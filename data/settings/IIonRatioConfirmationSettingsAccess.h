#pragma once
#include <memory>
#include <vector>

#include "data/settings/IIonRatioConfirmationMassSettingsAccess.h"
#include "data/settings/IonRatioWindowType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a component's ion-ratio confirmation.
class IIonRatioConfirmationSettingsAccess {
 public:
  virtual ~IIonRatioConfirmationSettingsAccess() = default;

  virtual double QualifierIonCoelution() const = 0;
  virtual bool Enable() const = 0;
  virtual IonRatioWindowType WindowsType() const = 0;
  // The qualifier ions in order (the holder's own objects); empty when there are none.
  virtual std::vector<std::shared_ptr<const IIonRatioConfirmationMassSettingsAccess>> QualifierIons() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
