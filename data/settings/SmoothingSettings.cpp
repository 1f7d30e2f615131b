/*
 * Fills smoothing settings from another object through the access interface and compares them by
 * handing the same three fields to CompareMembers. A new field must be added to both places, or
 * copies lose it and comparisons overlook it.
 */
#include "data/settings/SmoothingSettings.h"

namespace VelmorPexton::Corvane::Data::Business {

SmoothingSettings::SmoothingSettings(const Interfaces::ISmoothingSettingsAccess* source) {
  if (source == nullptr) {
    return;
  }
  smoothingPoints_ = source->SmoothingPoints();
  smoothRepeat_ = source->SmoothRepeat();
  smoothMethod_ = source->SmoothMethod();
}

bool SmoothingSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&SmoothingSettings::smoothingPoints_),
                        Member(&SmoothingSettings::smoothRepeat_),
                        Member(&SmoothingSettings::smoothMethod_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
