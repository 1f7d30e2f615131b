/*
 * Copies smoothing settings from an access interface and compares them by value.
 */
#include "data/SmoothingSettings.h"

namespace VelmorPexton::Corvane::Data::Business {

SmoothingSettings::SmoothingSettings(const Interfaces::ISmoothingSettingsAccess* source) {
  if (source == nullptr) {
    // A null source is accepted and leaves the fields as they were initialised.
    return;
  }
  smoothingPoints_ = source->SmoothingPoints();
  smoothRepeat_ = source->SmoothRepeat();
  smoothMethod_ = source->SmoothMethod();
}

bool SmoothingSettings::PerformEquals(const ICorvaneDataObject* other, bool) const {
  // A failed cast makes the result false.
  const auto* that = dynamic_cast<const SmoothingSettings*>(other);
  return that != nullptr && smoothingPoints_ == that->smoothingPoints_ && smoothRepeat_ == that->smoothRepeat_ &&
         smoothMethod_ == that->smoothMethod_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
