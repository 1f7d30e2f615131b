/*
 * Holds the thresholds and switches for system suitability checks, filled from an object that
 * offers the read interface and compared by value. The constructor and PerformEquals walk the same
 * fifteen fields, so a new setting has to be added to both, or copies would lose it or unequal
 * settings would compare equal.
 */
#include "data/SystemSuitabilitySettings.h"

namespace VelmorPexton::Corvane::Data::Business {

SystemSuitabilitySettings::SystemSuitabilitySettings(const Interfaces::ISystemSuitabilitySettingsAccess* source) {
  if (source == nullptr) {
    // With no source the fields stay as initialised, which makes a null pointer a valid argument.
    return;
  }
  // Values are taken over as the source reports them; no range or order, such as minimum against
  // maximum peak width, is enforced here.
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

bool SystemSuitabilitySettings::PerformEquals(const ICorvaneDataObject* other, bool) const {
  const auto* that = dynamic_cast<const SystemSuitabilitySettings*>(other);
  // Thresholds are compared even when the switch for their check is off, so two settings that
  // differ only in an unused threshold are unequal.
  return that != nullptr &&
         enableResolutionChecks_ == that->enableResolutionChecks_ &&
         resolutionThreshold_ == that->resolutionThreshold_ &&
         enableSymmetryChecks_ == that->enableSymmetryChecks_ &&
         symmetryPeakHeight_ == that->symmetryPeakHeight_ &&
         symmetryThreshold_ == that->symmetryThreshold_ &&
         enablePeakClassificationChecks_ == that->enablePeakClassificationChecks_ &&
         peakWidthPeakHeight_ == that->peakWidthPeakHeight_ &&
         minPeakWidth_ == that->minPeakWidth_ &&
         maxPeakWidth_ == that->maxPeakWidth_ &&
         tailingPeakHeight_ == that->tailingPeakHeight_ &&
         tailingFailureThreshold_ == that->tailingFailureThreshold_ &&
         columnOverloadPeakHeight_ == that->columnOverloadPeakHeight_ &&
         columnOverloadFailureThreshold_ == that->columnOverloadFailureThreshold_ &&
         peakWidthsForNoiseDetection_ == that->peakWidthsForNoiseDetection_ &&
         signalToNoiseRatio_ == that->signalToNoiseRatio_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
