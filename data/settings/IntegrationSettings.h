#pragma once
// How a chromatogram's peaks are detected and integrated: the Aldane integrator's events, the
// Morvik and TEVIS detectors' parameters, and which detector is used.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/PeakDetector.h"

namespace VelmorPexton::Corvane::Data::Business {

// An ordered list of integrator events; copies share the event objects.
class EventCollection {
 public:
  using Event = std::shared_ptr<IntegratorEvent>;
  EventCollection() = default;
  explicit EventCollection(std::vector<Event> events) : events_(std::move(events)) {}

  const std::vector<Event>& Events() const noexcept { return events_; }
  void Add(Event event) { events_.push_back(std::move(event)); }
  void Clear() noexcept { events_.clear(); }
  std::size_t Count() const noexcept { return events_.size(); }

  std::int32_t CountTimedEvents() const;
  // The 0-based index of the first event that is not initial; the count when there is none.
  std::int32_t FirstTimedEvent() const;
  // The first event of `code` (and `kind`), with its 1-based number; none and 0 otherwise.
  Event FindEventValue(EventCode code, std::int32_t& eventNumber) const;
  Event FindEventValue(EventKind kind, EventCode code, std::int32_t& eventNumber) const;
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
  explicit AldaneSettings(const EventCollection* access);
  // New events made from stored ones.
  explicit AldaneSettings(const std::vector<IntegratorEvent>& events);
};

class MorvikSettings {
 public:
  MorvikSettings() = default;
  // The stored form: the noise limit in percent, the cutoff as its reciprocal and the rise from
  // the valley threshold. A missing source keeps the defaults.
  explicit MorvikSettings(const Interfaces::IMorvikRawSettingsAccess* raw);
  // (ValleyThreshold - 1) x 1e6 truncated to int32, then divided by 10000 in integers. A value
  // beyond int32 saturates there and NaN counts as 0, so no stored value is undefined.
  static double RisePercentFromValleyThreshold(double valleyThreshold) noexcept;

  bool ConstrainPeak = false;
  double ExpectedPeakWidth = 0, PeakHeightPercent = 5.0, SignalToNoiseThreshold = 0.5, TailingFactor = 1.0;
  bool ValleyDetection = false;
  double PeakSignalToNoiseRatioCutoff = 200.0, RisePercent = 10.0, ValleyDepth = 1.0;
  bool CalculateNoiseAsRms = true;
  double BaselineNoiseTolerance = 10.0;
  std::int32_t MinScansInBaseline = 16;
  double BaselineNoiseRejectionFactor = 2.0, BackgroundUpdateRate = 5.0, BaseSignalToNoiseRatio = 0.5,
         PercentLargestPeak = 10.0;
  bool FilterByRelativePeakHeight = false;
  friend bool operator==(const MorvikSettings&, const MorvikSettings&) = default;
};

class TevisSettings {
 public:
  TevisSettings() = default;
  explicit TevisSettings(const Interfaces::ITevisSettingsAccess* access);

  std::int32_t BaselineWindow = 40, AreaNoiseFactor = 5, PeakNoiseFactor = 10;
  bool ConstrainPeakWidth = false;
  double PeakHeightPercentage = 5.0, TailingFactor = 1.0;
  std::int32_t MinimumPeakWidth = 3, MultipletResolution = 10, AreaScanWindow = 0, AreaTailExtension = 5;
  bool CalculateNoiseAsRms = false;
  TevisNoiseType NoiseMethod = TevisNoiseType::Pellum;
  friend bool operator==(const TevisSettings&, const TevisSettings&) = default;
};

class IntegrationSettings {
 public:
  IntegrationSettings() = default;
  // With `initialize` the Aldane events are the seven defaults.
  explicit IntegrationSettings(bool initialize);
  // From a processing-method component: its events, raw Morvik and TEVIS parameters and detector.
  IntegrationSettings(const std::vector<IntegratorEvent>& events, const Interfaces::IMorvikRawSettingsAccess& morvik,
                      const Interfaces::ITevisSettingsAccess& tevis, PeakDetector detector);
  // Independent detector settings; the Aldane events are shared.
  IntegrationSettings(const IntegrationSettings& other);
  IntegrationSettings& operator=(const IntegrationSettings& other);
  std::shared_ptr<IntegrationSettings> Clone() const { return std::make_shared<IntegrationSettings>(*this); }

  const std::shared_ptr<AldaneSettings>& Aldane() const noexcept { return aldane_; }
  void SetAldane(std::shared_ptr<AldaneSettings> value) { aldane_ = std::move(value); }
  const std::shared_ptr<MorvikSettings>& Morvik() const noexcept { return morvik_; }
  void SetMorvik(std::shared_ptr<MorvikSettings> value) { morvik_ = std::move(value); }
  const std::shared_ptr<TevisSettings>& Tevis() const noexcept { return tevis_; }
  void SetTevis(std::shared_ptr<TevisSettings> value) { tevis_ = std::move(value); }
  Data::PeakDetector PeakDetector() const noexcept { return peakDetector_; }
  void SetPeakDetector(Data::PeakDetector value) noexcept { peakDetector_ = value; }

 private:
  std::shared_ptr<AldaneSettings> aldane_ = std::make_shared<AldaneSettings>();
  std::shared_ptr<MorvikSettings> morvik_ = std::make_shared<MorvikSettings>();
  std::shared_ptr<TevisSettings> tevis_ = std::make_shared<TevisSettings>();
  Data::PeakDetector peakDetector_ = Data::PeakDetector::Morvik;
};

}  // namespace VelmorPexton::Corvane::Data::Business
