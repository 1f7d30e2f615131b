#pragma once
// How a chromatogram's peaks are detected and integrated: the Aldane integrator's events, the
// Morvik and TEVIS detectors' parameters, and which detector is used.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/IAldaneSettingsAccess.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IIntegrationSettingsAccess.h"
#include "data/settings/IMorvikSettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/PeakDetector.h"

namespace VelmorPexton::Corvane::Data::Business {

// An ordered list of integrator events; copies share the event objects.
class EventCollection : public virtual Interfaces::IAldaneSettingsAccess {
 public:
  using Event = std::shared_ptr<IntegratorEvent>;
  EventCollection() = default;
  explicit EventCollection(std::vector<Event> events) : events_(std::move(events)) {}

  std::vector<Event> Events() const override { return events_; }
  void Add(Event event) { events_.push_back(std::move(event)); }
  void Clear() noexcept { events_.clear(); }
  std::size_t Count() const noexcept { return events_.size(); }
  const Event& operator[](std::size_t index) const { return events_.at(index); }

  std::int32_t CountTimedEvents() const override;
  // The 0-based index of the first event that is not initial; the count when there is none.
  std::int32_t FirstTimedEvent() const override;
  // The first event of `code` (and `kind`), with its 1-based number; none and 0 otherwise.
  Event FindEventValue(EventCode code, std::int32_t& eventNumber) const override;
  Event FindEventValue(EventKind kind, EventCode code, std::int32_t& eventNumber) const override;
  // The seven initial events of a new method.
  void ResetToDefaults();
  std::shared_ptr<EventCollection> Clone() const { return std::make_shared<EventCollection>(events_); }

 private:
  std::vector<Event> events_;
};

class AldaneSettings : public EventCollection {
 public:
  AldaneSettings() = default;
  // The same event objects as the source, in order; a missing source is refused ("access").
  explicit AldaneSettings(const Interfaces::IAldaneSettingsAccess* access);
  // The same event objects as the list, in order; a missing list is refused ("events").
  explicit AldaneSettings(const std::vector<Event>* events);
  // New events made from stored ones.
  explicit AldaneSettings(const std::vector<IntegratorEvent>& events);
};

class MorvikSettings : public CorvaneDataObject, public virtual Interfaces::IMorvikSettingsAccess {
 public:
  MorvikSettings() = default;
  // The defaults, then the source's seventeen values; a missing source keeps the defaults.
  explicit MorvikSettings(const Interfaces::IMorvikSettingsAccess* access);
  // The stored form: the noise limit in percent, the cutoff as its reciprocal and the rise from
  // the valley threshold. A missing source keeps the defaults.
  explicit MorvikSettings(const Interfaces::IMorvikRawSettingsAccess* raw);
  MorvikSettings(const MorvikSettings&) = default;
  MorvikSettings& operator=(const MorvikSettings&) = default;
  std::shared_ptr<MorvikSettings> Clone() const {
    return std::make_shared<MorvikSettings>(static_cast<const Interfaces::IMorvikSettingsAccess*>(this));
  }
  // (ValleyThreshold - 1) x 1e6 truncated to int32, then divided by 10000 in integers. A value
  // beyond int32 saturates there and NaN counts as 0, so no stored value is undefined.
  static double RisePercentFromValleyThreshold(double valleyThreshold) noexcept;

  bool ConstrainPeak() const noexcept override { return constrainPeak_; }
  void SetConstrainPeak(bool value) noexcept { constrainPeak_ = value; }
  double ExpectedPeakWidth() const noexcept override { return expectedPeakWidth_; }
  void SetExpectedPeakWidth(double value) noexcept { expectedPeakWidth_ = value; }
  double PeakHeightPercent() const noexcept override { return peakHeightPercent_; }
  void SetPeakHeightPercent(double value) noexcept { peakHeightPercent_ = value; }
  double SignalToNoiseThreshold() const noexcept override { return signalToNoiseThreshold_; }
  void SetSignalToNoiseThreshold(double value) noexcept { signalToNoiseThreshold_ = value; }
  double TailingFactor() const noexcept override { return tailingFactor_; }
  void SetTailingFactor(double value) noexcept { tailingFactor_ = value; }
  bool ValleyDetection() const noexcept override { return valleyDetection_; }
  void SetValleyDetection(bool value) noexcept { valleyDetection_ = value; }
  double PeakSignalToNoiseRatioCutoff() const noexcept override { return peakSignalToNoiseRatioCutoff_; }
  void SetPeakSignalToNoiseRatioCutoff(double value) noexcept { peakSignalToNoiseRatioCutoff_ = value; }
  double RisePercent() const noexcept override { return risePercent_; }
  void SetRisePercent(double value) noexcept { risePercent_ = value; }
  double ValleyDepth() const noexcept override { return valleyDepth_; }
  void SetValleyDepth(double value) noexcept { valleyDepth_ = value; }
  bool CalculateNoiseAsRms() const noexcept override { return calculateNoiseAsRms_; }
  void SetCalculateNoiseAsRms(bool value) noexcept { calculateNoiseAsRms_ = value; }
  double BaselineNoiseTolerance() const noexcept override { return baselineNoiseTolerance_; }
  void SetBaselineNoiseTolerance(double value) noexcept { baselineNoiseTolerance_ = value; }
  std::int32_t MinScansInBaseline() const noexcept override { return minScansInBaseline_; }
  void SetMinScansInBaseline(std::int32_t value) noexcept { minScansInBaseline_ = value; }
  double BaselineNoiseRejectionFactor() const noexcept override { return baselineNoiseRejectionFactor_; }
  void SetBaselineNoiseRejectionFactor(double value) noexcept { baselineNoiseRejectionFactor_ = value; }
  double BackgroundUpdateRate() const noexcept override { return backgroundUpdateRate_; }
  void SetBackgroundUpdateRate(double value) noexcept { backgroundUpdateRate_ = value; }
  double BaseSignalToNoiseRatio() const noexcept override { return baseSignalToNoiseRatio_; }
  void SetBaseSignalToNoiseRatio(double value) noexcept { baseSignalToNoiseRatio_ = value; }
  double PercentLargestPeak() const noexcept override { return percentLargestPeak_; }
  void SetPercentLargestPeak(double value) noexcept { percentLargestPeak_ = value; }
  bool FilterByRelativePeakHeight() const noexcept override { return filterByRelativePeakHeight_; }
  void SetFilterByRelativePeakHeight(bool value) noexcept { filterByRelativePeakHeight_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  bool constrainPeak_ = false;
  double expectedPeakWidth_ = 0;
  double peakHeightPercent_ = 5.0;
  double signalToNoiseThreshold_ = 0.5;
  double tailingFactor_ = 1.0;
  bool valleyDetection_ = false;
  double peakSignalToNoiseRatioCutoff_ = 200.0;
  double risePercent_ = 10.0;
  double valleyDepth_ = 1.0;
  bool calculateNoiseAsRms_ = true;
  double baselineNoiseTolerance_ = 10.0;
  std::int32_t minScansInBaseline_ = 16;
  double baselineNoiseRejectionFactor_ = 2.0;
  double backgroundUpdateRate_ = 5.0;
  double baseSignalToNoiseRatio_ = 0.5;
  double percentLargestPeak_ = 10.0;
  bool filterByRelativePeakHeight_ = false;
};

class TevisSettings : public CorvaneDataObject, public virtual Interfaces::ITevisSettingsAccess {
 public:
  TevisSettings() = default;
  // The defaults, then the source's twelve values; a missing source keeps the defaults.
  explicit TevisSettings(const Interfaces::ITevisSettingsAccess* access);
  TevisSettings(const TevisSettings&) = default;
  TevisSettings& operator=(const TevisSettings&) = default;
  std::shared_ptr<TevisSettings> Clone() const {
    return std::make_shared<TevisSettings>(static_cast<const Interfaces::ITevisSettingsAccess*>(this));
  }

  std::int32_t BaselineWindow() const noexcept override { return baselineWindow_; }
  void SetBaselineWindow(std::int32_t value) noexcept { baselineWindow_ = value; }
  std::int32_t AreaNoiseFactor() const noexcept override { return areaNoiseFactor_; }
  void SetAreaNoiseFactor(std::int32_t value) noexcept { areaNoiseFactor_ = value; }
  std::int32_t PeakNoiseFactor() const noexcept override { return peakNoiseFactor_; }
  void SetPeakNoiseFactor(std::int32_t value) noexcept { peakNoiseFactor_ = value; }
  bool ConstrainPeakWidth() const noexcept override { return constrainPeakWidth_; }
  void SetConstrainPeakWidth(bool value) noexcept { constrainPeakWidth_ = value; }
  double PeakHeightPercentage() const noexcept override { return peakHeightPercentage_; }
  void SetPeakHeightPercentage(double value) noexcept { peakHeightPercentage_ = value; }
  double TailingFactor() const noexcept override { return tailingFactor_; }
  void SetTailingFactor(double value) noexcept { tailingFactor_ = value; }
  std::int32_t MinimumPeakWidth() const noexcept override { return minimumPeakWidth_; }
  void SetMinimumPeakWidth(std::int32_t value) noexcept { minimumPeakWidth_ = value; }
  std::int32_t MultipletResolution() const noexcept override { return multipletResolution_; }
  void SetMultipletResolution(std::int32_t value) noexcept { multipletResolution_ = value; }
  std::int32_t AreaScanWindow() const noexcept override { return areaScanWindow_; }
  void SetAreaScanWindow(std::int32_t value) noexcept { areaScanWindow_ = value; }
  std::int32_t AreaTailExtension() const noexcept override { return areaTailExtension_; }
  void SetAreaTailExtension(std::int32_t value) noexcept { areaTailExtension_ = value; }
  bool CalculateNoiseAsRms() const noexcept override { return calculateNoiseAsRms_; }
  void SetCalculateNoiseAsRms(bool value) noexcept { calculateNoiseAsRms_ = value; }
  TevisNoiseType NoiseMethod() const noexcept override { return noiseMethod_; }
  void SetNoiseMethod(TevisNoiseType value) noexcept { noiseMethod_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::int32_t baselineWindow_ = 40;
  std::int32_t areaNoiseFactor_ = 5;
  std::int32_t peakNoiseFactor_ = 10;
  bool constrainPeakWidth_ = false;
  double peakHeightPercentage_ = 5.0;
  double tailingFactor_ = 1.0;
  std::int32_t minimumPeakWidth_ = 3;
  std::int32_t multipletResolution_ = 10;
  std::int32_t areaScanWindow_ = 0;
  std::int32_t areaTailExtension_ = 5;
  bool calculateNoiseAsRms_ = false;
  TevisNoiseType noiseMethod_ = TevisNoiseType::Pellum;
};

class IntegrationSettings : public CorvaneDataObject, public virtual Interfaces::IIntegrationSettingsAccess {
 public:
  IntegrationSettings() = default;
  // With `initialize` the Aldane events are the seven defaults.
  explicit IntegrationSettings(bool initialize);
  // The defaults, then, with a source, new settings copied from its own (the Aldane events are
  // shared) and its detector. A source without Aldane settings is refused ("access").
  explicit IntegrationSettings(const Interfaces::IIntegrationSettingsAccess* access);
  // From a processing-method component: its events, raw Morvik and TEVIS parameters and detector.
  IntegrationSettings(const std::vector<IntegratorEvent>& events, const Interfaces::IMorvikRawSettingsAccess& morvik,
                      const Interfaces::ITevisSettingsAccess& tevis, Data::PeakDetector detector);
  // Independent detector settings; the Aldane events are shared.
  IntegrationSettings(const IntegrationSettings& other);
  IntegrationSettings& operator=(const IntegrationSettings& other);
  std::shared_ptr<IntegrationSettings> Clone() const { return std::make_shared<IntegrationSettings>(*this); }

  const AldaneSettings* Aldane() const noexcept override { return aldane_.get(); }
  AldaneSettings* Aldane() noexcept { return aldane_.get(); }
  void SetAldane(std::shared_ptr<AldaneSettings> value) { aldane_ = std::move(value); }
  const MorvikSettings* Morvik() const noexcept override { return morvik_.get(); }
  MorvikSettings* Morvik() noexcept { return morvik_.get(); }
  void SetMorvik(std::shared_ptr<MorvikSettings> value) { morvik_ = std::move(value); }
  const TevisSettings* Tevis() const noexcept override { return tevis_.get(); }
  TevisSettings* Tevis() noexcept { return tevis_.get(); }
  void SetTevis(std::shared_ptr<TevisSettings> value) { tevis_ = std::move(value); }
  Data::PeakDetector PeakDetector() const noexcept override { return peakDetector_; }
  void SetPeakDetector(Data::PeakDetector value) noexcept { peakDetector_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::shared_ptr<AldaneSettings> aldane_ = std::make_shared<AldaneSettings>();
  std::shared_ptr<MorvikSettings> morvik_ = std::make_shared<MorvikSettings>();
  std::shared_ptr<TevisSettings> tevis_ = std::make_shared<TevisSettings>();
  Data::PeakDetector peakDetector_ = Data::PeakDetector::Morvik;
};

}  // namespace VelmorPexton::Corvane::Data::Business
