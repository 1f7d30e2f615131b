/*
 * Builds, copies and compares the settings for peak detection and integration, and looks up events
 * in the ordered event list. Values arrive either from another settings object, taken over
 * unchanged, or in a raw stored form that is converted on the way in. IntegrationSettings holds
 * one object for each parameter set and builds them through the constructors here. Copies get
 * their own Morvik and TEVIS objects but share the event objects, so an edit to an event shows in
 * each list that holds it; stored events and the defaults become new objects.
 */
#include "data/settings/IntegrationSettings.h"

#include <cmath>
#include <limits>

#include "base/Exceptions.h"
#include "data/core/EnumFormat.h"

namespace VelmorPexton::Corvane::Data::Business {

// Finds the member name, builds a resource key from kind and name, and falls back step by step. A
// timed Tension looks up "EventCode.TimedTension" and shows "Tension" if that text is missing. A
// number outside the member table, such as 4, is returned as the text "4" without a lookup.
std::string EventCodeText(EventCode code, EventKind kind) {
  std::string name;
  for (const auto& member : kEventCodeMembers) if (member.Value == code) name = std::string(member.Name);
  if (name.empty()) return std::to_string(static_cast<std::int32_t>(code));
  // NoCode has one key for both kinds, so it takes no Initial or Timed prefix.
  const std::string key = code == EventCode::NoCode
                              ? "EventCode.NoCode"
                              : std::string("EventCode.") + (kind == EventKind::Initial ? "Initial" : "Timed") + name;
  const auto text = EnumFormat::LookupResourceText("VelmorPexton.Corvane.Data.Enumerations", key);
  return text ? std::string(*text) : name;
}

// Empty slots in the list are passed over, since Add accepts a null event.
std::int32_t EventCollection::CountTimedEvents() const {
  std::int32_t count = 0;
  for (const auto& event : events_) count += event && event->Kind() == EventKind::Timed ? 1 : 0;
  return count;
}

// The result can equal the list size, so compare it with Count() before indexing: operator[] uses
// at() and throws there. Seven initial events and nothing else give 7. Null entries are skipped
// but still take up an index.
std::int32_t EventCollection::FirstTimedEvent() const {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] && events_[i]->Kind() != EventKind::Initial) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(events_.size());
}

// Kind is ignored here, so if a code occurs both as an initial and as a timed event, the one
// earlier in the list wins. The number is one above the index: a match at index 2 reports 3.
EventCollection::Event EventCollection::FindEventValue(EventCode code, std::int32_t& eventNumber) const {
  // Set before the search so that a miss leaves 0, which no match can produce.
  eventNumber = 0;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] && events_[i]->Opcode() == code) {
      eventNumber = static_cast<std::int32_t>(i + 1);
      return events_[i];
    }
  }
  return nullptr;
}

// Use this overload when a code may occur under both kinds. Numbering still counts the whole list,
// not just the events of the requested kind.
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

// Replaces the whole list, timed events included. The events are newly allocated, so other
// collections that shared the old ones keep them unchanged.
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

// Only pointers are copied, so changing an event through this object also changes it for the
// source. Adding or clearing entries later affects this list alone.
AldaneSettings::AldaneSettings(const Interfaces::IAldaneSettingsAccess* access) {
  if (!access) throw ArgumentNullException("access");
  for (const auto& event : access->Events()) Add(event);
}

AldaneSettings::AldaneSettings(const std::vector<Event>* events) {
  if (!events) throw ArgumentNullException("events");
  for (const auto& event : *events) Add(event);
}

// Each event is copied into a new object, so the stored list and these settings can change
// independently afterwards.
AldaneSettings::AldaneSettings(const std::vector<IntegratorEvent>& events) {
  for (const auto& event : events) Add(std::make_shared<IntegratorEvent>(event));
}

// A threshold of 1.125 scales to 125000 and gives 12, because the integer division drops the half;
// 1.1 gives 10. Results are therefore whole percents, and saturated inputs end at 214748 or
// -214748.
double MorvikSettings::RisePercentFromValleyThreshold(double valleyThreshold) noexcept {
  const double scaled = std::trunc((valleyThreshold - 1.0) * 1000000.0);
  std::int32_t t = 0;
  // NaN must be caught first: both range comparisons are false for it, and it would reach the
  // cast, where converting it to an integer is undefined.
  if (std::isnan(scaled)) {
    t = 0;
  } else if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    t = std::numeric_limits<std::int32_t>::max();
  } else if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    t = std::numeric_limits<std::int32_t>::min();
  } else {
    t = static_cast<std::int32_t>(scaled);
  }
  // Both operands are integers, so the fraction is gone before the conversion to double.
  return static_cast<double>(t / 10000);
}

// Clone() also runs through this constructor. A new field that is not copied here would silently
// return to its default in each clone, and so in each copy of IntegrationSettings.
MorvikSettings::MorvikSettings(const Interfaces::IMorvikSettingsAccess* access) {
  if (!access) return;
  constrainPeak_ = access->ConstrainPeak();
  expectedPeakWidth_ = access->ExpectedPeakWidth();
  peakHeightPercent_ = access->PeakHeightPercent();
  signalToNoiseThreshold_ = access->SignalToNoiseThreshold();
  tailingFactor_ = access->TailingFactor();
  valleyDetection_ = access->ValleyDetection();
  peakSignalToNoiseRatioCutoff_ = access->PeakSignalToNoiseRatioCutoff();
  risePercent_ = access->RisePercent();
  valleyDepth_ = access->ValleyDepth();
  calculateNoiseAsRms_ = access->CalculateNoiseAsRms();
  baselineNoiseTolerance_ = access->BaselineNoiseTolerance();
  minScansInBaseline_ = access->MinScansInBaseline();
  baselineNoiseRejectionFactor_ = access->BaselineNoiseRejectionFactor();
  backgroundUpdateRate_ = access->BackgroundUpdateRate();
  baseSignalToNoiseRatio_ = access->BaseSignalToNoiseRatio();
  percentLargestPeak_ = access->PercentLargestPeak();
  filterByRelativePeakHeight_ = access->FilterByRelativePeakHeight();
}

// Most values are taken over as they are; the noise limit, the cutoff and the rise change form.
// Use this constructor for stored parameters only, since settings already converted would be
// converted twice.
MorvikSettings::MorvikSettings(const Interfaces::IMorvikRawSettingsAccess* raw) {
  if (!raw) return;
  backgroundUpdateRate_ = raw->BackgroundUpdateRate();
  baselineNoiseRejectionFactor_ = raw->BaselineNoiseRejectionFactor();
  // A stored fraction becomes a percentage: 0.25 is kept as 25.
  baselineNoiseTolerance_ = raw->BaselineNoiseLimit() * 100.0;
  baseSignalToNoiseRatio_ = raw->BaseSignalToNoiseRatio();
  calculateNoiseAsRms_ = raw->CalculateNoiseAsRms();
  constrainPeak_ = raw->ConstrainPeak();
  expectedPeakWidth_ = raw->ExpectedPeakWidth();
  filterByRelativePeakHeight_ = raw->FilterByRelativePeakHeight();
  minScansInBaseline_ = raw->MinScansInBaseline();
  peakHeightPercent_ = raw->PeakHeightPercent();
  // A stored 0.005 becomes 200. Zero, negative and NaN values fail the test and keep the default
  // of 200, which also avoids dividing by zero.
  if (raw->PeakSignalToNoiseRatioCutoff() > 0) peakSignalToNoiseRatioCutoff_ = 1.0 / raw->PeakSignalToNoiseRatioCutoff();
  percentLargestPeak_ = raw->PercentLargestPeak();
  risePercent_ = RisePercentFromValleyThreshold(raw->ValleyThreshold());
  signalToNoiseThreshold_ = raw->SignalToNoiseThreshold();
  tailingFactor_ = raw->TailingFactor();
  valleyDepth_ = raw->ValleyDepth();
  valleyDetection_ = raw->ValleyDetection();
}

// Equality covers just the fields listed here, so a new field must be added or two objects that
// differ in it will compare equal.
bool MorvikSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&MorvikSettings::constrainPeak_),
                        Member(&MorvikSettings::expectedPeakWidth_),
                        Member(&MorvikSettings::peakHeightPercent_),
                        Member(&MorvikSettings::signalToNoiseThreshold_),
                        Member(&MorvikSettings::tailingFactor_),
                        Member(&MorvikSettings::valleyDetection_),
                        Member(&MorvikSettings::peakSignalToNoiseRatioCutoff_),
                        Member(&MorvikSettings::risePercent_),
                        Member(&MorvikSettings::valleyDepth_),
                        Member(&MorvikSettings::calculateNoiseAsRms_),
                        Member(&MorvikSettings::baselineNoiseTolerance_),
                        Member(&MorvikSettings::minScansInBaseline_),
                        Member(&MorvikSettings::baselineNoiseRejectionFactor_),
                        Member(&MorvikSettings::backgroundUpdateRate_),
                        Member(&MorvikSettings::baseSignalToNoiseRatio_),
                        Member(&MorvikSettings::percentLargestPeak_),
                        Member(&MorvikSettings::filterByRelativePeakHeight_));
}

// Clone() depends on this list being complete, as in MorvikSettings: a field left out would fall
// back to its default in the copy.
TevisSettings::TevisSettings(const Interfaces::ITevisSettingsAccess* access) {
  if (!access) return;
  baselineWindow_ = access->BaselineWindow();
  areaNoiseFactor_ = access->AreaNoiseFactor();
  peakNoiseFactor_ = access->PeakNoiseFactor();
  constrainPeakWidth_ = access->ConstrainPeakWidth();
  peakHeightPercentage_ = access->PeakHeightPercentage();
  tailingFactor_ = access->TailingFactor();
  minimumPeakWidth_ = access->MinimumPeakWidth();
  multipletResolution_ = access->MultipletResolution();
  areaScanWindow_ = access->AreaScanWindow();
  areaTailExtension_ = access->AreaTailExtension();
  calculateNoiseAsRms_ = access->CalculateNoiseAsRms();
  noiseMethod_ = access->NoiseMethod();
}

// Keep this list in step with the constructor above, so that whatever is copied is also compared.
bool TevisSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&TevisSettings::baselineWindow_),
                        Member(&TevisSettings::areaNoiseFactor_),
                        Member(&TevisSettings::peakNoiseFactor_),
                        Member(&TevisSettings::constrainPeakWidth_),
                        Member(&TevisSettings::peakHeightPercentage_),
                        Member(&TevisSettings::tailingFactor_),
                        Member(&TevisSettings::minimumPeakWidth_),
                        Member(&TevisSettings::multipletResolution_),
                        Member(&TevisSettings::areaScanWindow_),
                        Member(&TevisSettings::areaTailExtension_),
                        Member(&TevisSettings::calculateNoiseAsRms_),
                        Member(&TevisSettings::noiseMethod_));
}

// Without `initialize` the event list stays empty. The Morvik and TEVIS objects hold their
// defaults in either case.
IntegrationSettings::IntegrationSettings(bool initialize) {
  if (initialize) aldane_->ResetToDefaults();
}

// A null source leaves the member defaults, which means an empty event list rather than the seven
// default events.
IntegrationSettings::IntegrationSettings(const Interfaces::IIntegrationSettingsAccess* access) {
  if (!access) return;
  // The source must have its events; the events themselves are shared.
  aldane_ = std::make_shared<AldaneSettings>(access->Aldane());
  // Unlike the Aldane settings, a null Morvik or TEVIS source is accepted here and gives that
  // object's defaults.
  morvik_ = std::make_shared<MorvikSettings>(access->Morvik());
  tevis_ = std::make_shared<TevisSettings>(access->Tevis());
  peakDetector_ = access->PeakDetector();
}

// The argument types select the converting constructors: events are copied into new objects and
// the raw Morvik values change form. The TEVIS values need no conversion.
IntegrationSettings::IntegrationSettings(const std::vector<IntegratorEvent>& events,
                                         const Interfaces::IMorvikRawSettingsAccess& morvik,
                                         const Interfaces::ITevisSettingsAccess& tevis, Data::PeakDetector detector)
    : aldane_(std::make_shared<AldaneSettings>(events)),
      morvik_(std::make_shared<MorvikSettings>(&morvik)),
      tevis_(std::make_shared<TevisSettings>(&tevis)),
      peakDetector_(detector) {}

// The members first receive their default objects, then the assignment replaces them.
IntegrationSettings::IntegrationSettings(const IntegrationSettings& other)
    : IIntegrationSettingsAccess(other), CorvaneDataObject(other) {
  *this = other;
}

// The full copy is built before any member changes, so if the source has no Aldane settings the
// exception leaves this object as it was.
IntegrationSettings& IntegrationSettings::operator=(const IntegrationSettings& other) {
  if (this == &other) return *this;
  // The cast selects the interface constructor. Copying `other` directly would call the copy
  // constructor, which calls this operator again without end.
  const IntegrationSettings copy(static_cast<const Interfaces::IIntegrationSettingsAccess*>(&other));
  // The new objects belong to the temporary, so taking over its pointers does not tie this object
  // to the Morvik or TEVIS settings of `other`.
  aldane_ = copy.aldane_, morvik_ = copy.morvik_, tevis_ = copy.tevis_, peakDetector_ = copy.peakDetector_;
  return *this;
}

bool IntegrationSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&IntegrationSettings::aldane_),
                        Member(&IntegrationSettings::morvik_), Member(&IntegrationSettings::tevis_),
                        Member(&IntegrationSettings::peakDetector_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
