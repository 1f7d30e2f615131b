#pragma once
// How a component's peak is found and what was found: the reference spectrum and thresholds,
// the location settings, the chromatogram searched and the outcome of a search.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/reader/Device.h"
#include "data/settings/Peak.h"
#include "data/settings/PeakMethod.h"
#include "data/settings/TraceOperator.h"
#include "data/spectra/SpectrumPoint.h"

namespace VelmorPexton::Corvane::Data::Business {

class FindSettings {
 public:
  std::int32_t ForwardThreshold = 0, MatchThreshold = 0, ReverseThreshold = 0;
  std::vector<SpectrumPoint> SpecPoints;
  std::vector<SpectrumPoint> GetFindSpectrum() const { return SpecPoints; }
  void SetFindSpectrum(std::vector<SpectrumPoint> points) { SpecPoints = std::move(points); }
  std::shared_ptr<FindSettings> Clone() const { return std::make_shared<FindSettings>(*this); }
};

class PeakLocationSettings {
 public:
  PeakLocationSettings() = default;
  // Copies with a find-settings object of its own.
  PeakLocationSettings(const PeakLocationSettings& other);
  PeakLocationSettings& operator=(const PeakLocationSettings& other);
  std::shared_ptr<PeakLocationSettings> Clone() const { return std::make_shared<PeakLocationSettings>(*this); }

  double SignalToNoiseThreshold = 0;
  bool AdjustExpectedRT = false;
  double UserEnteredRT = 0;
  PeakMethod LocateMethod = PeakMethod::Nearest;
  double SearchWindow = 0, BaselineAndNoiseWindow = 2.0;
  std::shared_ptr<Business::FindSettings> FindSettings = std::make_shared<Business::FindSettings>();
};

class FindResult {
 public:
  FindResult() = default;
  // Member-wise, sharing the found peak.
  FindResult(const FindResult&) = default;
  FindResult& operator=(const FindResult&) = default;
  // Member-wise with a clone of the found peak (none stays none).
  std::shared_ptr<FindResult> Clone() const;

  std::int32_t Scan = 0, PredictedScan = 0;
  double FoundRT = 0, FindScore = 0, ForwardScore = 0, ReverseScore = 0, ChromatogramIntensity = 0, MatchScore = 0;
  std::shared_ptr<Peak> FoundPeak;
};

class LocatedPeak {
 public:
  LocatedPeak() = default;
  // A deep copy of the source's detected peak (a new valid peak when it has none); the find
  // results are the source's objects.
  static std::shared_ptr<LocatedPeak> CopyFrom(const LocatedPeak& source);
  // Member-wise with a clone of the detected peak; the find results are shared.
  std::shared_ptr<LocatedPeak> Clone() const;

  std::shared_ptr<Peak> DetectedPeak;
  PeakMethod Method = PeakMethod::SpectralFit;
  bool ValidRTReference = false;
  std::vector<std::shared_ptr<FindResult>> FindResults;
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

class PeakChromatogramSettings {
 public:
  PeakChromatogramSettings() = default;
  // Copies of the source's trace settings, filter, instrument and operator; the instrument
  // index stays 1.
  static std::shared_ptr<PeakChromatogramSettings> CopyFrom(const PeakChromatogramSettings& source);
  // Member-wise, index included, with clones of both trace settings.
  std::shared_ptr<PeakChromatogramSettings> Clone() const;

  std::string Filter;
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings = std::make_shared<ChromatogramTraceSettings>();
  std::shared_ptr<ChromatogramTraceSettings> ChroSettings2 = std::make_shared<ChromatogramTraceSettings>();
  Device Instrument = Device::MS;
  std::int32_t InstrumentIndex = 1;
  Data::TraceOperator TraceOperator = Data::TraceOperator::None;
};

}  // namespace VelmorPexton::Corvane::Data::Business
