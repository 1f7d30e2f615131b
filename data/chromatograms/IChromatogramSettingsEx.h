#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/IChromatogramSettings.h"
#include "data/chromatograms/IScanValueProvider.h"
#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A trace request that may select its scans by compound, take its values from a provider and
// carry its own time window.
class IChromatogramSettingsEx : public virtual IChromatogramSettings {
 public:
  // When not empty, the trace takes the scans of these compounds instead of the filter's.
  virtual const std::vector<std::string>& CompoundNames() const = 0;
  virtual void SetCompoundNames(std::vector<std::string> value) = 0;
  virtual std::shared_ptr<IScanValueProvider> CustomValueProvider() const = 0;
  virtual void SetCustomValueProvider(std::shared_ptr<IScanValueProvider> value) = 0;
  // The trace's own time window (minutes); null for the request's.
  virtual std::shared_ptr<IRangeAccess> RtRange() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
