#include "data/settings/PeakLocation.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakLocationSettings::PeakLocationSettings(const PeakLocationSettings& other) { *this = other; }

PeakLocationSettings& PeakLocationSettings::operator=(const PeakLocationSettings& other) {
  if (this == &other) return *this;
  SignalToNoiseThreshold = other.SignalToNoiseThreshold;
  AdjustExpectedRT = other.AdjustExpectedRT;
  UserEnteredRT = other.UserEnteredRT;
  LocateMethod = other.LocateMethod;
  SearchWindow = other.SearchWindow;
  BaselineAndNoiseWindow = other.BaselineAndNoiseWindow;
  FindSettings = other.FindSettings ? other.FindSettings->Clone() : std::make_shared<Business::FindSettings>();
  return *this;
}

std::shared_ptr<FindResult> FindResult::Clone() const {
  auto clone = std::make_shared<FindResult>(*this);
  if (FoundPeak) clone->FoundPeak = FoundPeak->Clone();
  return clone;
}

std::shared_ptr<LocatedPeak> LocatedPeak::CopyFrom(const LocatedPeak& source) {
  auto copy = std::make_shared<LocatedPeak>();
  copy->DetectedPeak = source.DetectedPeak ? Peak::CopyOf(*source.DetectedPeak) : std::make_shared<Peak>();
  copy->FindResults = source.FindResults;
  copy->Method = source.Method;
  copy->ValidRTReference = source.ValidRTReference;
  return copy;
}

std::shared_ptr<LocatedPeak> LocatedPeak::Clone() const {
  auto clone = std::make_shared<LocatedPeak>(*this);
  if (DetectedPeak) clone->DetectedPeak = DetectedPeak->Clone();
  return clone;
}

std::shared_ptr<LocatePeakResult> LocatePeakResult::Clone() const {
  auto clone = std::make_shared<LocatePeakResult>();
  CopyTo(clone.get());
  return clone;
}

void LocatePeakResult::CopyTo(LocatePeakResult* results) const {
  if (!results) throw ArgumentNullException("results");
  results->Chromatogram = Chromatogram ? Chromatogram->Clone() : nullptr;
  results->Peak = Peak ? Peak->Clone() : nullptr;
}

std::shared_ptr<PeakChromatogramSettings> PeakChromatogramSettings::CopyFrom(const PeakChromatogramSettings& source) {
  auto copy = std::make_shared<PeakChromatogramSettings>();
  copy->ChroSettings2 = source.ChroSettings2 ? std::make_shared<ChromatogramTraceSettings>(source.ChroSettings2.get()) : nullptr;
  copy->ChroSettings = source.ChroSettings ? std::make_shared<ChromatogramTraceSettings>(source.ChroSettings.get()) : nullptr;
  copy->Filter = source.Filter;
  copy->Instrument = source.Instrument;
  copy->TraceOperator = source.TraceOperator;
  return copy;
}

std::shared_ptr<PeakChromatogramSettings> PeakChromatogramSettings::Clone() const {
  auto clone = std::make_shared<PeakChromatogramSettings>(*this);
  if (ChroSettings) clone->ChroSettings = ChroSettings->Clone();
  if (ChroSettings2) clone->ChroSettings2 = ChroSettings2->Clone();
  return clone;
}

}  // namespace VelmorPexton::Corvane::Data::Business
