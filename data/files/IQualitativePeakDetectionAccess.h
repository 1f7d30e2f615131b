#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/events/IScanFilter.h"
#include "data/files/IProcessingMethodOptionsAccess.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IManualNoiseAccess.h"
#include "data/settings/IMaximizingMassesAccess.h"
#include "data/settings/IPeakChromatogramSettingsAccess.h"
#include "data/settings/IPeakLimitsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/PeakDetector.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The method-wide chromatogram and peak-detection settings of a processing method. The setting
// groups are views of the record itself and stay valid as long as it does.
class IQualitativePeakDetectionAccess {
 public:
  virtual ~IQualitativePeakDetectionAccess() = default;
  virtual std::string ComponentName() const = 0;
  virtual std::shared_ptr<IScanFilter> ScanFilter() const = 0;
  virtual std::string FilterString() const = 0;
  // The method's options, which three Morvik settings come from; none before the loader links them.
  virtual const IProcessingMethodOptionsAccess* Options() const = 0;
  virtual bool EnableDetection() const = 0;
  virtual std::int32_t SmoothingPoints() const = 0;
  virtual double DisplayWindowWidth() const = 0;
  virtual PeakDetector PeakDetectionAlgorithm() const = 0;
  virtual std::int32_t MassPrecision() const = 0;
  virtual double MassTolerance() const = 0;
  virtual Data::ToleranceUnits ToleranceUnits() const = 0;
  virtual Business::MassOptions MassOptions() const = 0;
  virtual std::vector<Business::IntegratorEvent> IntegratorEvents() const = 0;
  virtual Business::Range RetentionTimeWindow() const = 0;
  virtual std::int32_t InstrumentIndex() const = 0;
  virtual std::shared_ptr<const ITevisSettingsAccess> TevisSettings() const = 0;
  virtual std::shared_ptr<const IMorvikRawSettingsAccess> MorvikSettings() const = 0;
  virtual const IPeakChromatogramSettingsAccess& ChromatogramSettings() const = 0;
  virtual const IManualNoiseAccess& ManualNoise() const = 0;
  virtual const IMaximizingMassesAccess& MaximizingMasses() const = 0;
  virtual const IPeakLimitsAccess& LimitPeakSettings() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
