/*
 * Copies and compares the objects that describe a peak search and its outcome. Settings and
 * results can be built from an access interface, where a null source is accepted and copies
 * nothing. How deep a copy goes depends on the type: settings get nested settings of their own,
 * while results clone the peak they hold but may go on sharing other objects. PeakLocationSettings
 * relies on its find settings never being null, and its constructors, assignment and setter keep
 * that rule.
 */
#include "data/settings/PeakLocation.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

// Clone() passes `this` to this constructor, so a field not read through the interface here would
// be lost in every clone.
FindSettings::FindSettings(const Interfaces::IFindSettingsAccess* access) {
  if (!access) return;
  forwardThreshold_ = access->ForwardThreshold();
  matchThreshold_ = access->MatchThreshold();
  reverseThreshold_ = access->ReverseThreshold();
  for (const auto& point : access->SpecPoints()) findSpectrum_.push_back(point);
}

// A new field needs its own Member entry, or a difference in it goes unnoticed.
bool FindSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&FindSettings::forwardThreshold_),
                        Member(&FindSettings::matchThreshold_), Member(&FindSettings::reverseThreshold_),
                        Member(&FindSettings::findSpectrum_));
}

PeakLocationSettings::PeakLocationSettings(const Interfaces::IPeakLocationSettingsAccess* access) {
  if (!access) return;
  adjustExpectedRt_ = access->AdjustExpectedRT();
  baselineAndNoiseWindow_ = access->BaselineAndNoiseWindow();
  locateMethod_ = access->LocateMethod();
  searchWindow_ = access->SearchWindow();
  signalToNoiseThreshold_ = access->SignalToNoiseThreshold();
  userEnteredRt_ = access->UserEnteredRT();
  // The Business:: prefix is needed because the member function FindSettings hides the class name.
  // The interface returns a reference, so the pointer passed is not null.
  findSettings_ = std::make_shared<Business::FindSettings>(&access->FindSettings());
}

PeakLocationSettings::PeakLocationSettings(const PeakLocationSettings& other)
    : IPeakLocationSettingsAccess(other), CorvaneDataObject(other) {
  *this = other;
}

PeakLocationSettings& PeakLocationSettings::operator=(const PeakLocationSettings& other) {
  if (this == &other) return *this;
  signalToNoiseThreshold_ = other.signalToNoiseThreshold_;
  adjustExpectedRt_ = other.adjustExpectedRt_;
  userEnteredRt_ = other.userEnteredRt_;
  locateMethod_ = other.locateMethod_;
  searchWindow_ = other.searchWindow_;
  baselineAndNoiseWindow_ = other.baselineAndNoiseWindow_;
  // The pointer is used unchecked, as it cannot be null: it starts with an object and the setter
  // refuses null. Declaring the copy operations also suppresses implicit moves, so a move copies
  // and leaves the source's pointer in place.
  findSettings_ = other.findSettings_->Clone();
  return *this;
}

void PeakLocationSettings::SetFindSettings(std::shared_ptr<Business::FindSettings> value) {
  // Thrown before the assignment, so a refused call leaves the old settings in place.
  if (!value) throw ArgumentNullException("value");
  findSettings_ = std::move(value);
}

bool PeakLocationSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&PeakLocationSettings::signalToNoiseThreshold_),
                        Member(&PeakLocationSettings::adjustExpectedRt_), Member(&PeakLocationSettings::userEnteredRt_),
                        Member(&PeakLocationSettings::locateMethod_), Member(&PeakLocationSettings::searchWindow_),
                        Member(&PeakLocationSettings::baselineAndNoiseWindow_),
                        Member(&PeakLocationSettings::findSettings_));
}

FindResult::FindResult(const Interfaces::IFindResultAccess* access) {
  if (!access) return;
  scan_ = access->Scan();
  predictedScan_ = access->PredictedScan();
  foundRt_ = access->FoundRT();
  findScore_ = access->FindScore();
  forwardScore_ = access->ForwardScore();
  reverseScore_ = access->ReverseScore();
  chromatogramIntensity_ = access->ChromatogramIntensity();
  matchScore_ = access->MatchScore();
  foundPeak_ = access->FoundPeak();
}

// The copy first shares the found peak and then swaps in a clone. That clone comes from Peak's
// copy constructor, so peaks merged into it are still shared with the original.
std::shared_ptr<FindResult> FindResult::Clone() const {
  auto clone = std::make_shared<FindResult>(*this);
  if (foundPeak_) clone->foundPeak_ = foundPeak_->Clone();
  return clone;
}

LocatedPeak::LocatedPeak(const Interfaces::ILocatedPeakAccess* access) {
  if (!access) return;
  const auto detected = access->DetectedPeak();
  // Going through the interface constructor copies merged peaks in depth but leaves the
  // negative-data permission false, whereas Clone() below carries the permission over and shares
  // the merged peaks.
  detectedPeak_ = std::make_shared<Peak>(detected.get());
  findResults_ = access->FindResults();
  method_ = access->Method();
  validRtReference_ = access->ValidRTReference();
}

std::shared_ptr<LocatedPeak> LocatedPeak::Clone() const {
  auto clone = std::make_shared<LocatedPeak>(*this);
  if (detectedPeak_) clone->detectedPeak_ = detectedPeak_->Clone();
  return clone;
}

std::shared_ptr<LocatePeakResult> LocatePeakResult::Clone() const {
  auto clone = std::make_shared<LocatePeakResult>();
  CopyTo(clone.get());
  return clone;
}

// The target's previous parts are replaced, and a part unset here is cleared there too. Clone()
// runs through this method, so both give the same depth of copy.
void LocatePeakResult::CopyTo(LocatePeakResult* results) const {
  if (!results) throw ArgumentNullException("results");
  results->Chromatogram = Chromatogram ? Chromatogram->Clone() : nullptr;
  results->Peak = Peak ? Peak->Clone() : nullptr;
}

// The null initialisers override the member defaults, which would create two trace settings. That
// is why a null source leaves both unset while the default constructor does not.
PeakChromatogramSettings::PeakChromatogramSettings(const Interfaces::IPeakChromatogramSettingsAccess* settings)
    : chroSettings_(nullptr), chroSettings2_(nullptr) {
  if (!settings) return;
  const auto copyOf = [](const std::shared_ptr<ChromatogramTraceSettings>& trace) {
    return trace ? std::make_shared<ChromatogramTraceSettings>(trace.get()) : nullptr;
  };
  chroSettings2_ = copyOf(settings->ChroSettings2());
  chroSettings_ = copyOf(settings->ChroSettings());
  filter_ = settings->Filter();
  instrument_ = settings->Instrument();
  traceOperator_ = settings->TraceOperator();
}

// Starts from the copy constructor, not the interface one, because the interface does not carry
// the instrument index: an index of 2 stays 2 here but would come back as 1 that way.
std::shared_ptr<PeakChromatogramSettings> PeakChromatogramSettings::Clone() const {
  auto clone = std::make_shared<PeakChromatogramSettings>(*this);
  if (chroSettings_) clone->chroSettings_ = chroSettings_->Clone();
  if (chroSettings2_) clone->chroSettings2_ = chroSettings2_->Clone();
  return clone;
}

// The index is compared too, so settings rebuilt through the interface from a source with index 2
// hold 1 and differ from it.
bool PeakChromatogramSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&PeakChromatogramSettings::filter_),
                        Member(&PeakChromatogramSettings::chroSettings_),
                        Member(&PeakChromatogramSettings::chroSettings2_),
                        Member(&PeakChromatogramSettings::instrument_),
                        Member(&PeakChromatogramSettings::instrumentIndex_),
                        Member(&PeakChromatogramSettings::traceOperator_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
