/*
 * Copies purity settings out of any implementation of the access interface and compares two
 * settings objects field by field.
 */
#include "data/settings/PeakPuritySettings.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakPuritySettings::PeakPuritySettings(const Interfaces::IPeakPuritySettingsAccess* source) {
  // Returning here leaves the member initialisers in force: zeros for the numbers and false for
  // both flags.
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

// Neither null nor the type of other is tested here; both are left to CompareMembers. The fields
// are plain numbers and flags, so there is nothing nested for deep to reach.
bool PeakPuritySettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&PeakPuritySettings::desiredPeakCoverage_),
                        Member(&PeakPuritySettings::enableDetection_),
                        Member(&PeakPuritySettings::limitWavelengthRange_),
                        Member(&PeakPuritySettings::maximumWavelength_),
                        Member(&PeakPuritySettings::minimumWavelength_),
                        Member(&PeakPuritySettings::scanThreshold_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
