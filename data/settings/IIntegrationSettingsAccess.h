#pragma once
#include "data/settings/IAldaneSettingsAccess.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IMorvikSettingsAccess.h"
#include "data/settings/PeakDetector.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to how peaks are detected and integrated. The three settings stay valid as long
// as the holder does; each may be none.
class IIntegrationSettingsAccess {
 public:
  virtual ~IIntegrationSettingsAccess() = default;

  virtual const IAldaneSettingsAccess* Aldane() const = 0;
  virtual const IMorvikSettingsAccess* Morvik() const = 0;
  virtual const ITevisSettingsAccess* Tevis() const = 0;
  virtual Data::PeakDetector PeakDetector() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
