#include "data/settings/IntegrationSettings.h"

#include <cmath>
#include <limits>

#include "base/Exceptions.h"
#include "data/core/EnumFormat.h"

namespace VelmorPexton::Corvane::Data::Business {

std::string EventCodeText(EventCode code, EventKind kind) {
  std::string name;
  for (const auto& member : kEventCodeMembers) if (member.Value == code) name = std::string(member.Name);
  if (name.empty()) return std::to_string(static_cast<std::int32_t>(code));
  const std::string key = code == EventCode::NoCode
                              ? "EventCode.NoCode"
                              : std::string("EventCode.") + (kind == EventKind::Initial ? "Initial" : "Timed") + name;
  const auto text = EnumFormat::LookupResourceText("VelmorPexton.Corvane.Data.Enumerations", key);
  return text ? std::string(*text) : name;
}

std::int32_t EventCollection::CountTimedEvents() const {
  std::int32_t count = 0;
  for (const auto& event : events_) count += event && event->Kind() == EventKind::Timed ? 1 : 0;
  return count;
}

std::int32_t EventCollection::FirstTimedEvent() const {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] && events_[i]->Kind() != EventKind::Initial) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(events_.size());
}

EventCollection::Event EventCollection::FindEventValue(EventCode code, std::int32_t& eventNumber) const {
  eventNumber = 0;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] && events_[i]->Opcode() == code) {
      eventNumber = static_cast<std::int32_t>(i + 1);
      return events_[i];
    }
  }
  return nullptr;
}

EventCollection::Event EventCollection::FindEventValue(EventKind kind, EventCode code,
                                                       std::int32_t& eventNumber) const {
  eventNumber = 0;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] && events_[i]->Opcode() == code && events_[i]->Kind() == kind) {
      eventNumber = static_cast<std::int32_t>(i + 1);
      return events_[i];
    }
  }
  return nullptr;
}

void EventCollection::ResetToDefaults() {
  events_.clear();
  const std::pair<EventCode, std::int32_t> defaults[] = {
      {EventCode::StartThreshold, 10000}, {EventCode::EndThreshold, 10000}, {EventCode::AreaThreshold, 10000},
      {EventCode::PPResolution, 1},       {EventCode::BunchFactor, 1},      {EventCode::NegativePeaks, 0},
      {EventCode::Tension, 1}};
  for (const auto& [code, value] : defaults) {
    auto event = std::make_shared<IntegratorEvent>();
    event->SetInitialValue(code, value);
    events_.push_back(std::move(event));
  }
}

AldaneSettings::AldaneSettings(const EventCollection* access) {
  if (!access) throw ArgumentNullException("access");
  for (const auto& event : access->Events()) Add(event);
}

AldaneSettings::AldaneSettings(const std::vector<IntegratorEvent>& events) {
  for (const auto& event : events) Add(std::make_shared<IntegratorEvent>(event));
}

double MorvikSettings::RisePercentFromValleyThreshold(double valleyThreshold) noexcept {
  const double scaled = std::trunc((valleyThreshold - 1.0) * 1000000.0);
  std::int32_t t = 0;
  if (std::isnan(scaled)) {
    t = 0;
  } else if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    t = std::numeric_limits<std::int32_t>::max();
  } else if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    t = std::numeric_limits<std::int32_t>::min();
  } else {
    t = static_cast<std::int32_t>(scaled);
  }
  return static_cast<double>(t / 10000);
}

MorvikSettings::MorvikSettings(const Interfaces::IMorvikRawSettingsAccess* raw) {
  if (!raw) return;
  BackgroundUpdateRate = raw->BackgroundUpdateRate();
  BaselineNoiseRejectionFactor = raw->BaselineNoiseRejectionFactor();
  BaselineNoiseTolerance = raw->BaselineNoiseLimit() * 100.0;
  BaseSignalToNoiseRatio = raw->BaseSignalToNoiseRatio();
  CalculateNoiseAsRms = raw->CalculateNoiseAsRms();
  ConstrainPeak = raw->ConstrainPeak();
  ExpectedPeakWidth = raw->ExpectedPeakWidth();
  FilterByRelativePeakHeight = raw->FilterByRelativePeakHeight();
  MinScansInBaseline = raw->MinScansInBaseline();
  PeakHeightPercent = raw->PeakHeightPercent();
  if (raw->PeakSignalToNoiseRatioCutoff() > 0) PeakSignalToNoiseRatioCutoff = 1.0 / raw->PeakSignalToNoiseRatioCutoff();
  PercentLargestPeak = raw->PercentLargestPeak();
  RisePercent = RisePercentFromValleyThreshold(raw->ValleyThreshold());
  SignalToNoiseThreshold = raw->SignalToNoiseThreshold();
  TailingFactor = raw->TailingFactor();
  ValleyDepth = raw->ValleyDepth();
  ValleyDetection = raw->ValleyDetection();
}

TevisSettings::TevisSettings(const Interfaces::ITevisSettingsAccess* access) {
  if (!access) return;
  BaselineWindow = access->BaselineWindow(), AreaNoiseFactor = access->AreaNoiseFactor();
  PeakNoiseFactor = access->PeakNoiseFactor(), ConstrainPeakWidth = access->ConstrainPeakWidth();
  PeakHeightPercentage = access->PeakHeightPercentage(), TailingFactor = access->TailingFactor();
  MinimumPeakWidth = access->MinimumPeakWidth(), MultipletResolution = access->MultipletResolution();
  AreaScanWindow = access->AreaScanWindow(), AreaTailExtension = access->AreaTailExtension();
  CalculateNoiseAsRms = access->CalculateNoiseAsRms(), NoiseMethod = access->NoiseMethod();
}

IntegrationSettings::IntegrationSettings(bool initialize) {
  if (initialize) aldane_->ResetToDefaults();
}

IntegrationSettings::IntegrationSettings(const std::vector<IntegratorEvent>& events,
                                         const Interfaces::IMorvikRawSettingsAccess& morvik,
                                         const Interfaces::ITevisSettingsAccess& tevis, Data::PeakDetector detector)
    : aldane_(std::make_shared<AldaneSettings>(events)),
      morvik_(std::make_shared<MorvikSettings>(&morvik)),
      tevis_(std::make_shared<TevisSettings>(&tevis)),
      peakDetector_(detector) {}

IntegrationSettings::IntegrationSettings(const IntegrationSettings& other) { *this = other; }

IntegrationSettings& IntegrationSettings::operator=(const IntegrationSettings& other) {
  if (this == &other) return *this;
  // The source must have its events; the events themselves are shared.
  aldane_ = std::make_shared<AldaneSettings>(other.aldane_.get());
  morvik_ = std::make_shared<MorvikSettings>(other.morvik_ ? *other.morvik_ : MorvikSettings());
  tevis_ = std::make_shared<TevisSettings>(other.tevis_ ? *other.tevis_ : TevisSettings());
  peakDetector_ = other.peakDetector_;
  return *this;
}

}  // namespace VelmorPexton::Corvane::Data::Business
