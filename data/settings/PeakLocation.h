#pragma once
// How a component's peak is found and what was found: the reference spectrum and thresholds,
// the location settings, the chromatogram searched and the outcome of a search.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/CorvaneDataObject.h"
#include "data/reader/Device.h"
#include "data/settings/IFindResultAccess.h"
#include "data/settings/IFindSettingsAccess.h"
#include "data/settings/ILocatedPeakAccess.h"
#include "data/settings/IPeakChromatogramSettingsAccess.h"
#include "data/settings/IPeakLocationSettingsAccess.h"
#include "data/settings/Peak.h"
#include "data/settings/PeakMethod.h"
#include "data/settings/TraceOperator.h"
#include "data/spectra/SpectrumPoint.h"

namespace VelmorPexton::Corvane::Data::Business {

class FindSettings : public CorvaneDataObject, public virtual Interfaces::IFindSettingsAccess {
 public:
  FindSettings() = default;
  // The source's thresholds and its points in order; none gives the defaults.
  explicit FindSettings(const Interfaces::IFindSettingsAccess* access);
  FindSettings(const FindSettings&) = default;
  FindSettings& operator=(const FindSettings&) = default;
  std::shared_ptr<FindSettings> Clone() const { return std::make_shared<FindSettings>(this); }

  std::int32_t ForwardThreshold() const noexcept override { return forwardThreshold_; }
  void SetForwardThreshold(std::int32_t value) noexcept { forwardThreshold_ = value; }
  std::int32_t MatchThreshold() const noexcept override { return matchThreshold_; }
  void SetMatchThreshold(std::int32_t value) noexcept { matchThreshold_ = value; }
  std::int32_t ReverseThreshold() const noexcept override { return reverseThreshold_; }
  void SetReverseThreshold(std::int32_t value) noexcept { reverseThreshold_ = value; }
  std::vector<SpectrumPoint> SpecPoints() const override { return findSpectrum_; }
  void SetSpecPoints(std::vector<SpectrumPoint> points) { findSpectrum_ = std::move(points); }
  std::vector<SpectrumPoint> GetFindSpectrum() const { return findSpectrum_; }
  void SetFindSpectrum(std::vector<SpectrumPoint> points) { findSpectrum_ = std::move(points); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::int32_t forwardThreshold_ = 0, matchThreshold_ = 0, reverseThreshold_ = 0;
  std::vector<SpectrumPoint> findSpectrum_;
};

class PeakLocationSettings : public CorvaneDataObject, public virtual Interfaces::IPeakLocationSettingsAccess {
 public:
  PeakLocationSettings() = default;
  // The defaults, then the source's six values and a find-settings object copied from its own;
  // none gives the defaults.
  explicit PeakLocationSettings(const Interfaces::IPeakLocationSettingsAccess* access);
  // Copies with a find-settings object of its own.
  PeakLocationSettings(const PeakLocationSettings& other);
  PeakLocationSettings& operator=(const PeakLocationSettings& other);
  std::shared_ptr<PeakLocationSettings> Clone() const { return std::make_shared<PeakLocationSettings>(this); }

  double SignalToNoiseThreshold() const noexcept override { return signalToNoiseThreshold_; }
  void SetSignalToNoiseThreshold(double value) noexcept { signalToNoiseThreshold_ = value; }
  bool AdjustExpectedRT() const noexcept override { return adjustExpectedRt_; }
  void SetAdjustExpectedRT(bool value) noexcept { adjustExpectedRt_ = value; }
  double UserEnteredRT() const noexcept override { return userEnteredRt_; }
  void SetUserEnteredRT(double value) noexcept { userEnteredRt_ = value; }
  PeakMethod LocateMethod() const noexcept override { return locateMethod_; }
  void SetLocateMethod(PeakMethod value) noexcept { locateMethod_ = value; }
  double SearchWindow() const noexcept override { return searchWindow_; }
  void SetSearchWindow(double value) noexcept { searchWindow_ = value; }
  double BaselineAndNoiseWindow() const noexcept override { return baselineAndNoiseWindow_; }
  void SetBaselineAndNoiseWindow(double value) noexcept { baselineAndNoiseWindow_ = value; }
  // Always present: the interface answers it by reference.
  const Business::FindSettings& FindSettings() const noexcept override { return *findSettings_; }
  Business::FindSettings& FindSettings() noexcept { return *findSettings_; }
  // A missing value is an argument error ("value").
  void SetFindSettings(std::shared_ptr<Business::FindSettings> value);

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double signalToNoiseThreshold_ = 0;
  bool adjustExpectedRt_ = false;
  double userEnteredRt_ = 0;
  PeakMethod locateMethod_ = PeakMethod::Nearest;
  double searchWindow_ = 0, baselineAndNoiseWindow_ = 2.0;
  std::shared_ptr<Business::FindSettings> findSettings_ = std::make_shared<Business::FindSettings>();
};

class FindResult : public virtual Interfaces::IFindResultAccess {
 public:
  FindResult() = default;
  // The source's eight values, sharing its found peak; none gives the defaults.
  explicit FindResult(const Interfaces::IFindResultAccess* access);
  // Member-wise, sharing the found peak.
  FindResult(const FindResult&) = default;
  FindResult& operator=(const FindResult&) = default;
  // Member-wise with a clone of the found peak (none stays none).
  std::shared_ptr<FindResult> Clone() const;

  std::int32_t Scan() const noexcept override { return scan_; }
  void SetScan(std::int32_t value) noexcept { scan_ = value; }
  std::int32_t PredictedScan() const noexcept override { return predictedScan_; }
  void SetPredictedScan(std::int32_t value) noexcept { predictedScan_ = value; }
  double FoundRT() const noexcept override { return foundRt_; }
  void SetFoundRT(double value) noexcept { foundRt_ = value; }
  double FindScore() const noexcept override { return findScore_; }
  void SetFindScore(double value) noexcept { findScore_ = value; }
  double ForwardScore() const noexcept override { return forwardScore_; }
  void SetForwardScore(double value) noexcept { forwardScore_ = value; }
  double ReverseScore() const noexcept override { return reverseScore_; }
  void SetReverseScore(double value) noexcept { reverseScore_ = value; }
  double ChromatogramIntensity() const noexcept override { return chromatogramIntensity_; }
  void SetChromatogramIntensity(double value) noexcept { chromatogramIntensity_ = value; }
  double MatchScore() const noexcept override { return matchScore_; }
  void SetMatchScore(double value) noexcept { matchScore_ = value; }
  std::shared_ptr<Peak> FoundPeak() const override { return foundPeak_; }
  void SetFoundPeak(std::shared_ptr<Peak> value) { foundPeak_ = std::move(value); }

 private:
  std::int32_t scan_ = 0, predictedScan_ = 0;
  double foundRt_ = 0, findScore_ = 0, forwardScore_ = 0, reverseScore_ = 0, chromatogramIntensity_ = 0,
         matchScore_ = 0;
  std::shared_ptr<Peak> foundPeak_;
};

class LocatedPeak : public virtual Interfaces::ILocatedPeakAccess {
 public:
  LocatedPeak() = default;
  // A deep copy of the source's detected peak (a new valid peak when it has none); the find
  // results are the source's objects. None leaves everything unset.
  explicit LocatedPeak(const Interfaces::ILocatedPeakAccess* access);
  LocatedPeak(const LocatedPeak&) = default;
  LocatedPeak& operator=(const LocatedPeak&) = default;
  // Member-wise with a clone of the detected peak; the find results are shared.
  std::shared_ptr<LocatedPeak> Clone() const;

  std::shared_ptr<Peak> DetectedPeak() const override { return detectedPeak_; }
  void SetDetectedPeak(std::shared_ptr<Peak> value) { detectedPeak_ = std::move(value); }
  PeakMethod Method() const noexcept override { return method_; }
  void SetMethod(PeakMethod value) noexcept { method_ = value; }
  bool ValidRTReference() const noexcept override { return validRtReference_; }
  void SetValidRTReference(bool value) noexcept { validRtReference_ = value; }
  std::vector<std::shared_ptr<FindResult>> FindResults() const override { return findResults_; }
  void SetFindResults(std::vector<std::shared_ptr<FindResult>> value) { findResults_ = std::move(value); }

 private:
  std::shared_ptr<Peak> detectedPeak_;
  PeakMethod method_ = PeakMethod::SpectralFit;
  bool validRtReference_ = false;
  std::vector<std::shared_ptr<FindResult>> findResults_;
};

class LocatePeakResult {
 public:
  std::shared_ptr<ChromatogramSignal> Chromatogram;
  std::shared_ptr<LocatedPeak> Peak;
  // Clones of both parts; an unset part stays unset.
  std::shared_ptr<LocatePeakResult> Clone() const;
  // Writes the same clones into `results`; a missing target is refused ("results").
  void CopyTo(LocatePeakResult* results) const;
};

class PeakChromatogramSettings : public CorvaneDataObject, public virtual Interfaces::IPeakChromatogramSettingsAccess {
 public:
  PeakChromatogramSettings() = default;
  // Copies of the source's trace settings, its filter, instrument and operator; the instrument
  // index stays 1. None leaves the filter empty and both trace settings unset.
  explicit PeakChromatogramSettings(const Interfaces::IPeakChromatogramSettingsAccess* settings);
  PeakChromatogramSettings(const PeakChromatogramSettings&) = default;
  PeakChromatogramSettings& operator=(const PeakChromatogramSettings&) = default;
  // Member-wise, index included, with clones of both trace settings.
  std::shared_ptr<PeakChromatogramSettings> Clone() const;

  std::string Filter() const override { return filter_; }
  void SetFilter(std::string value) { filter_ = std::move(value); }
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings() const override { return chroSettings_; }
  void SetChroSettings(std::shared_ptr<ChromatogramTraceSettings> value) { chroSettings_ = std::move(value); }
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings2() const override { return chroSettings2_; }
  void SetChroSettings2(std::shared_ptr<ChromatogramTraceSettings> value) { chroSettings2_ = std::move(value); }
  Device Instrument() const noexcept override { return instrument_; }
  void SetInstrument(Device value) noexcept { instrument_ = value; }
  std::int32_t InstrumentIndex() const noexcept { return instrumentIndex_; }
  void SetInstrumentIndex(std::int32_t value) noexcept { instrumentIndex_ = value; }
  Data::TraceOperator TraceOperator() const noexcept override { return traceOperator_; }
  void SetTraceOperator(Data::TraceOperator value) noexcept { traceOperator_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::string filter_;
  std::shared_ptr<ChromatogramTraceSettings> chroSettings_ = std::make_shared<ChromatogramTraceSettings>();
  std::shared_ptr<ChromatogramTraceSettings> chroSettings2_ = std::make_shared<ChromatogramTraceSettings>();
  Device instrument_ = Device::MS;
  std::int32_t instrumentIndex_ = 1;
  Data::TraceOperator traceOperator_ = Data::TraceOperator::None;
};

}  // namespace VelmorPexton::Corvane::Data::Business
