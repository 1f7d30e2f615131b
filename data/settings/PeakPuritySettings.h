/*
 * Holds six plain values behind a read-only interface, with setters found only on the concrete
 * class. Code that receives the interface can read the settings but not change them. An object
 * starts from defaults, from another implementation's values or from Clone, and afterwards shares
 * nothing with its origin.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/IPeakPuritySettingsAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Settings of the spectral peak-purity test of a photodiode-array detector.
class PeakPuritySettings : public CorvaneDataObject, public Interfaces::IPeakPuritySettingsAccess {
 public:
  PeakPuritySettings() = default;
  // The values of the source; a missing source keeps the defaults.
  explicit PeakPuritySettings(const Interfaces::IPeakPuritySettingsAccess* source);

  // Not virtual, so the copy has exactly this type even when it is called on an object of a
  // derived class.
  std::shared_ptr<PeakPuritySettings> Clone() const { return std::make_shared<PeakPuritySettings>(*this); }

  double DesiredPeakCoverage() const override { return desiredPeakCoverage_; }
  void SetDesiredPeakCoverage(double value) { desiredPeakCoverage_ = value; }
  bool EnableDetection() const override { return enableDetection_; }
  void SetEnableDetection(bool value) { enableDetection_ = value; }
  // The flag and the two bounds are stored independently; clearing the flag leaves the bounds as
  // they were.
  bool LimitWavelengthRange() const override { return limitWavelengthRange_; }
  void SetLimitWavelengthRange(bool value) { limitWavelengthRange_ = value; }
  double MaximumWavelength() const override { return maximumWavelength_; }
  void SetMaximumWavelength(double value) { maximumWavelength_ = value; }
  double MinimumWavelength() const override { return minimumWavelength_; }
  void SetMinimumWavelength(double value) { minimumWavelength_ = value; }
  std::int32_t ScanThreshold() const override { return scanThreshold_; }
  void SetScanThreshold(std::int32_t value) { scanThreshold_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  // A field added here also needs a line in the copying constructor and in PerformEquals; Clone
  // picks it up by itself.
  double desiredPeakCoverage_ = 0.0;
  bool enableDetection_ = false;
  bool limitWavelengthRange_ = false;
  double maximumWavelength_ = 0.0;
  double minimumWavelength_ = 0.0;
  std::int32_t scanThreshold_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
