/*
 * Holds three switches for groups of suitability checks together with the limits that belong to
 * them. It stores and hands out values and runs no check itself, so applying a switch before using
 * its limits is up to the reader of the settings. The setters are independent of each other and
 * accept any value. Defaults come from the field initializers and are replaced as a whole when the
 * object is built from a source.
 */
#pragma once
#include <memory>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/ISystemSuitabilitySettingsAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Which system-suitability checks run on a peak, and their thresholds.
class SystemSuitabilitySettings : public CorvaneDataObject, public Interfaces::ISystemSuitabilitySettingsAccess {
 public:
  SystemSuitabilitySettings() = default;
  // The values of the source; a missing source keeps the defaults.
  explicit SystemSuitabilitySettings(const Interfaces::ISystemSuitabilitySettingsAccess* source);

  // Copies the switches and limits as plain values, so a clone can be edited without changing
  // those of the original.
  std::shared_ptr<SystemSuitabilitySettings> Clone() const {
    return std::make_shared<SystemSuitabilitySettings>(*this);
  }

  bool EnableResolutionChecks() const override { return enableResolutionChecks_; }
  // Changes the switch alone; the threshold keeps its value while the checks are off and applies
  // again when they are turned on.
  void SetEnableResolutionChecks(bool value) { enableResolutionChecks_ = value; }
  double ResolutionThreshold() const override { return resolutionThreshold_; }
  void SetResolutionThreshold(double value) { resolutionThreshold_ = value; }
  bool EnableSymmetryChecks() const override { return enableSymmetryChecks_; }
  void SetEnableSymmetryChecks(bool value) { enableSymmetryChecks_ = value; }
  double SymmetryPeakHeight() const override { return symmetryPeakHeight_; }
  void SetSymmetryPeakHeight(double value) { symmetryPeakHeight_ = value; }
  double SymmetryThreshold() const override { return symmetryThreshold_; }
  void SetSymmetryThreshold(double value) { symmetryThreshold_ = value; }
  bool EnablePeakClassificationChecks() const override { return enablePeakClassificationChecks_; }
  void SetEnablePeakClassificationChecks(bool value) { enablePeakClassificationChecks_ = value; }
  double PeakWidthPeakHeight() const override { return peakWidthPeakHeight_; }
  void SetPeakWidthPeakHeight(double value) { peakWidthPeakHeight_ = value; }
  double MinPeakWidth() const override { return minPeakWidth_; }
  // Not compared with the maximum, so callers that move both bounds may set them in either order
  // and must keep them consistent themselves.
  void SetMinPeakWidth(double value) { minPeakWidth_ = value; }
  double MaxPeakWidth() const override { return maxPeakWidth_; }
  void SetMaxPeakWidth(double value) { maxPeakWidth_ = value; }
  double TailingPeakHeight() const override { return tailingPeakHeight_; }
  void SetTailingPeakHeight(double value) { tailingPeakHeight_ = value; }
  double TailingFailureThreshold() const override { return tailingFailureThreshold_; }
  void SetTailingFailureThreshold(double value) { tailingFailureThreshold_ = value; }
  double ColumnOverloadPeakHeight() const override { return columnOverloadPeakHeight_; }
  void SetColumnOverloadPeakHeight(double value) { columnOverloadPeakHeight_ = value; }
  double ColumnOverloadFailureThreshold() const override { return columnOverloadFailureThreshold_; }
  void SetColumnOverloadFailureThreshold(double value) { columnOverloadFailureThreshold_ = value; }
  double PeakWidthsForNoiseDetection() const override { return peakWidthsForNoiseDetection_; }
  void SetPeakWidthsForNoiseDetection(double value) { peakWidthsForNoiseDetection_ = value; }
  double SignalToNoiseRatio() const override { return signalToNoiseRatio_; }
  void SetSignalToNoiseRatio(double value) { signalToNoiseRatio_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  // All three switches start at false, so default settings carry usable limits but ask for no
  // checks.
  bool enableResolutionChecks_ = false;
  double resolutionThreshold_ = 90.0;
  bool enableSymmetryChecks_ = false;
  double symmetryPeakHeight_ = 50.0;
  double symmetryThreshold_ = 80.0;
  bool enablePeakClassificationChecks_ = false;
  // Symmetry, peak width, tailing and column overload each have a peak height of their own.
  // Tailing starts at 10.0 and the others at 50.0, and changing one does not move the rest.
  double peakWidthPeakHeight_ = 50.0;
  // With the next field this forms the default width range, 1.8 to 3.6.
  double minPeakWidth_ = 1.8;
  double maxPeakWidth_ = 3.6;
  double tailingPeakHeight_ = 10.0;
  double tailingFailureThreshold_ = 2.0;
  double columnOverloadPeakHeight_ = 50.0;
  double columnOverloadFailureThreshold_ = 1.5;
  double peakWidthsForNoiseDetection_ = 1.0;
  double signalToNoiseRatio_ = 20.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
