/*
 * Takes a snapshot of peak purity settings through their access interface and compares two such
 * sets field by field.
 */
#include "data/PeakPuritySettings.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakPuritySettings::PeakPuritySettings(const Interfaces::IPeakPuritySettingsAccess* source) {
  // Null is accepted and leaves each member at its initial value.
  if (source == nullptr) {
    return;
  }
  desiredPeakCoverage_ = source->DesiredPeakCoverage();
  enableDetection_ = source->EnableDetection();
  limitWavelengthRange_ = source->LimitWavelengthRange();
  maximumWavelength_ = source->MaximumWavelength();
  minimumWavelength_ = source->MinimumWavelength();
  scanThreshold_ = source->ScanThreshold();
}

bool PeakPuritySettings::PerformEquals(const ICorvaneDataObject* other, bool) const {
  const auto* that = dynamic_cast<const PeakPuritySettings*>(other);
  // The cast gives null for a missing or unrelated object, so this test must come first. The
  // wavelength limits count even when limitWavelengthRange_ is false on both sides.
  return that != nullptr && desiredPeakCoverage_ == that->desiredPeakCoverage_ &&
         enableDetection_ == that->enableDetection_ && limitWavelengthRange_ == that->limitWavelengthRange_ &&
         maximumWavelength_ == that->maximumWavelength_ && minimumWavelength_ == that->minimumWavelength_ &&
         scanThreshold_ == that->scanThreshold_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
