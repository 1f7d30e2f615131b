/*
 * Takes over the switches and limits of the suitability checks from any implementation of the
 * access interface, and compares two such sets. The constructor and PerformEquals cover the same
 * fifteen fields, and a field added to one has to be added to the other. Values are copied as they
 * are, without range checks or conversions.
 */
#include "data/settings/SystemSuitabilitySettings.h"

namespace VelmorPexton::Corvane::Data::Business {

SystemSuitabilitySettings::SystemSuitabilitySettings(const Interfaces::ISystemSuitabilitySettingsAccess* source) {
  // A null source is accepted: the object then keeps the initializers of the header, with all
  // three groups of checks switched off.
  if (source == nullptr) {
    return;
  }
  // The limits are copied whether or not their switch is on, so a check that is enabled later
  // finds the limits of the source.
  enableResolutionChecks_ = source->EnableResolutionChecks();
  resolutionThreshold_ = source->ResolutionThreshold();
  enableSymmetryChecks_ = source->EnableSymmetryChecks();
  symmetryPeakHeight_ = source->SymmetryPeakHeight();
  symmetryThreshold_ = source->SymmetryThreshold();
  enablePeakClassificationChecks_ = source->EnablePeakClassificationChecks();
  peakWidthPeakHeight_ = source->PeakWidthPeakHeight();
  minPeakWidth_ = source->MinPeakWidth();
  maxPeakWidth_ = source->MaxPeakWidth();
  tailingPeakHeight_ = source->TailingPeakHeight();
  tailingFailureThreshold_ = source->TailingFailureThreshold();
  columnOverloadPeakHeight_ = source->ColumnOverloadPeakHeight();
  columnOverloadFailureThreshold_ = source->ColumnOverloadFailureThreshold();
  peakWidthsForNoiseDetection_ = source->PeakWidthsForNoiseDetection();
  signalToNoiseRatio_ = source->SignalToNoiseRatio();
}

// Limits of disabled checks take part too: two objects with symmetry checks off but symmetry
// thresholds of 80.0 and 85.0 are handed over as different values.
bool SystemSuitabilitySettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&SystemSuitabilitySettings::enableResolutionChecks_),
                        Member(&SystemSuitabilitySettings::resolutionThreshold_),
                        Member(&SystemSuitabilitySettings::enableSymmetryChecks_),
                        Member(&SystemSuitabilitySettings::symmetryPeakHeight_),
                        Member(&SystemSuitabilitySettings::symmetryThreshold_),
                        Member(&SystemSuitabilitySettings::enablePeakClassificationChecks_),
                        Member(&SystemSuitabilitySettings::peakWidthPeakHeight_),
                        Member(&SystemSuitabilitySettings::minPeakWidth_),
                        Member(&SystemSuitabilitySettings::maxPeakWidth_),
                        Member(&SystemSuitabilitySettings::tailingPeakHeight_),
                        Member(&SystemSuitabilitySettings::tailingFailureThreshold_),
                        Member(&SystemSuitabilitySettings::columnOverloadPeakHeight_),
                        Member(&SystemSuitabilitySettings::columnOverloadFailureThreshold_),
                        Member(&SystemSuitabilitySettings::peakWidthsForNoiseDetection_),
                        Member(&SystemSuitabilitySettings::signalToNoiseRatio_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
