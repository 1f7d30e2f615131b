/*
 * Keeps one record of detector, chromatogram, noise and peak-limit values and serves it through
 * several read interfaces at once. The inline getters take their values from a single
 * PeakDetectionInfo at the moment of the call, so a value written by a setter shows in the next
 * read. The group accessors such as ManualNoise() return the object itself through a narrower
 * interface. QuanComponent uses the free functions for its own mass ranges, events and traces, and
 * borrows this record for its mass precision and background update rate. The method options are a
 * borrowed pointer that is null until SetOptions is called.
 */
#pragma once
// The method-wide chromatogram and peak-detection settings of a processing method.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/MassRangeStruct.h"
#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "container/records/PirnelEvent.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/files/IQualitativePeakDetectionAccess.h"
#include "data/reader/Device.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "methods/processingmethod/ProcessingMethodOptions.h"
#include "methods/processingmethod/StoredFilterReaders.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Plain values with no behaviour, all zero or false until filled. Choices are held as 32-bit
// integers and turned into enumerations only in the getters, so a copy of this struct keeps the
// numbers exactly as they were stored.
struct PeakDetectionInfo {
  bool EnableDetection = false;
  std::int32_t MassRequired = 0;
  double PercentMassesFound = 0, MinPeakSeparation = 0, PercentLargestPeak = 0, PercentComponentPeak = 0;
  std::int32_t PeakPercent = 0, SmoothingPoints = 0;
  bool ValleyDetection = false;
  // QuanComponent::BackgroundUpdateRate() reads this through Info(), so one value here serves each
  // component that is linked to the record.
  double BkgUpdateRate = 0;
  std::int32_t BkgWidth = 0, WindowSize = 0, FilterWidth = 0;
  double SNThreshold = 0;
  // Separate from TEVISConstrainPeak below: the two detectors each have their own constrain flag,
  // height percentage and tailing factor, and changing one set leaves the other alone.
  bool ConstrainPeak = false;
  double PeakHeightPercentage = 0, TailingFactor = 0, ValleyThreshold = 0, ValleyDepth = 0, PeakSNRCutoff = 0,
         PeakWidth = 0, DisplayWindowWidth = 0, BaseSNR = 0, Delay = 0;
  std::int32_t Trace1 = 0, Trace2 = 0, TraceOperator = 0, DetectorType = 0;
  bool IsLimitPeaksEnabled = false;
  std::int32_t LimitPeaks = 0;
  double PeaksNumber = 0;
  bool IsRelPeakEnabled = false;
  double RTStart = 0, RTEnd = 0;
  std::int32_t PeakDetectionAlgorithm = 0, NoiseType = 0, MinPeakWidth = 0, PeakNoiseFactor = 0, BaselineWindow = 0,
               MultipletResolution = 0, AreaTailExtension = 0, AreaNoiseFactor = 0, AreaScanWindow = 0;
  bool TEVISConstrainPeak = false;
  double TEVISPeakHeightPercentage = 0, TEVISTailingFactor = 0;
  // Also sets the number format of component filters: QuanComponent::Filter() passes it to the
  // filter's Text().
  std::int32_t MassPrecision = 0;
  double MassTolerance = 0;
  std::int32_t ToleranceUnits = 0;
  bool InclRefAndExceptionPeaks = false, ManualRegionDetection = false;
  // A pair in retention time, handed out by ManualNoiseRtRange(). The intensity pair further down
  // is independent of it.
  double NoiseLoRange = 0, NoiseHiRange = 0;
  bool RMSDetection = false;
  double NoiseLoIntensityRange = 0, NoiseHiIntensityRange = 0;
};

// Stored tolerance units: 0 mmu, 1 ppm, anything else amu.
Data::ToleranceUnits ConvertVarqToleranceUnits(std::int32_t stored) noexcept;
// The seven initial events of the Aldane integrator, as stored.
std::vector<PirnelEvent> InitialPirnelEvents();
// Used by both the method-wide record and the components, so a change in the conversion affects
// the events of both.
std::vector<Data::Business::IntegratorEvent> ConvertIntegratorEvents(const std::vector<PirnelEvent>& events);
// An int32 count, then that many 32-byte integrator events.
std::vector<PirnelEvent> ReadPirnelEvents(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position);
// The position is taken by reference and moves past the ranges, so the caller can go straight on
// to the next item. QuanComponent calls it once for the first trace and, from revision 25, again
// for the second.
std::vector<MassRangeStruct> ReadMassRanges(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position);
// A new trace of a chromatogram setting: no fragment mass, no compound names, one window per range.
std::shared_ptr<Data::Business::ChromatogramTraceSettings> MakeTraceSettings(
    const std::string& filter, std::int32_t trace, double delayInMin, bool includeReference,
    const std::vector<MassRangeStruct>& ranges);

// Enumerations are kept as stored: a value outside an enumeration's members comes through as
// that number.
class QualitativePeakDetection final : public Data::Interfaces::IQualitativePeakDetectionAccess,
                                       public Data::Interfaces::IPeakChromatogramSettingsAccess,
                                       public Data::Interfaces::IManualNoiseAccess,
                                       public Data::Interfaces::IMaximizingMassesAccess,
                                       public Data::Interfaces::IPeakLimitsAccess {
 public:
  // Pairs of a first file revision and the byte size of the fixed part from that revision on,
  // newest first. A revision 45 file falls between 43 and 51 and so has 304 bytes; a revision 24
  // file has 160. The order must stay descending and the last entry must start at 0 so that older
  // files find a size.
  static constexpr MarshalledSizes kMarshalledSizes{{53, 352}, {51, 336}, {43, 304}, {35, 280},
                                                    {25, 224}, {12, 176}, {0, 160}};

  QualitativePeakDetection();
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  // A reference into this object: it shows later setter calls and is valid only as long as the
  // record lives.
  const PeakDetectionInfo& Info() const noexcept { return info_; }
  std::string ComponentName() const override { return componentName_; }
  const std::vector<MassRangeStruct>& MassRangesInfo() const noexcept { return massRanges_; }
  const std::vector<MassRangeStruct>& MassRanges2() const noexcept { return massRanges2_; }
  const std::vector<PirnelEvent>& PirnelEvents() const noexcept { return events_; }
  // Null when the record holds no filter, so callers must test the result.
  std::shared_ptr<Data::Interfaces::IScanFilter> ScanFilter() const override {
    return filter_ ? filter_->Filter() : nullptr;
  }
  std::string FilterString() const override { return filterString_; }
  // Changes the text alone. ScanFilter() goes on returning the filter held in filter_, so after
  // this call the two can describe different filters.
  void SetFilterString(std::string value) { filterString_ = std::move(value); }
  const ProcessingMethodOptions* Options() const noexcept override { return options_; }
  // The options are not owned; they must outlive this record or be replaced with null before they
  // go.
  void SetOptions(const ProcessingMethodOptions* options) noexcept { options_ = options; }

  std::int32_t MassPrecision() const noexcept override { return info_.MassPrecision; }
  // Reaches beyond this record: components linked to it render their filter text with the new
  // precision the next time Filter() is called.
  void SetMassPrecision(std::int32_t value) noexcept { info_.MassPrecision = value; }
  double MassTolerance() const noexcept override { return info_.MassTolerance; }
  void SetMassTolerance(double value) noexcept { info_.MassTolerance = value; }
  // The stored number is converted at each call and is not checked: 0 gives mmu, 1 gives ppm, and
  // a 7 would give amu.
  Data::ToleranceUnits ToleranceUnits() const noexcept override {
    return ConvertVarqToleranceUnits(info_.ToleranceUnits);
  }
  void SetToleranceUnits(Data::ToleranceUnits value) noexcept;
  Data::Business::MassOptions MassOptions() const override;
  void SetMassOptions(const Data::Business::MassOptions& value);
  // A new vector at every call, converted from the stored events, so editing the result does not
  // change the record.
  std::vector<Data::Business::IntegratorEvent> IntegratorEvents() const override {
    return ConvertIntegratorEvents(events_);
  }
  Data::Business::Range RetentionTimeWindow() const override { return {info_.RTStart, info_.RTEnd}; }
  // A constant, not a stored value.
  std::int32_t InstrumentIndex() const noexcept override { return 1; }

  // The detector settings as the raw Morvik view reads them; three come from the method options.
  double BaselineNoiseLimit() const;
  std::int32_t MinScansInBaseline() const;
  double BaselineNoiseRejectionFactor() const;
  bool FilterByRelativePeakHeight() const noexcept { return info_.IsRelPeakEnabled; }
  // The detector parameters as the integration settings take them, read at every call.
  std::shared_ptr<const Data::Interfaces::IMorvikRawSettingsAccess> MorvikSettings() const override;
  std::shared_ptr<const Data::Interfaces::ITevisSettingsAccess> TevisSettings() const override;
  // The setting groups: this record through the interface of each.
  const Data::Interfaces::IPeakChromatogramSettingsAccess& ChromatogramSettings() const override { return *this; }
  // No copy is made: the reference is this same object and must not be kept longer than the
  // record.
  const Data::Interfaces::IManualNoiseAccess& ManualNoise() const override { return *this; }
  const Data::Interfaces::IMaximizingMassesAccess& MaximizingMasses() const override { return *this; }
  const Data::Interfaces::IPeakLimitsAccess& LimitPeakSettings() const override { return *this; }

  // Chromatogram settings, built anew on every call.
  std::string Filter() const override { return filterString_; }
  std::shared_ptr<Data::Business::ChromatogramTraceSettings> ChroSettings() const override;
  std::shared_ptr<Data::Business::ChromatogramTraceSettings> ChroSettings2() const override;
  Data::Business::Device Instrument() const noexcept override;
  // The cast does no range check, so a switch over the result needs a default branch.
  Data::TraceOperator TraceOperator() const noexcept override {
    return static_cast<Data::TraceOperator>(info_.TraceOperator);
  }

  bool EnableDetection() const noexcept override { return info_.EnableDetection; }
  std::int32_t SmoothingPoints() const noexcept override { return info_.SmoothingPoints; }
  double DisplayWindowWidth() const noexcept override { return info_.DisplayWindowWidth; }
  Data::PeakDetector PeakDetectionAlgorithm() const noexcept override {
    return static_cast<Data::PeakDetector>(info_.PeakDetectionAlgorithm);
  }

  // Maximizing masses.
  std::int32_t MassRequired() const noexcept override { return info_.MassRequired; }
  double PercentMassesFound() const noexcept override { return info_.PercentMassesFound; }
  double MinimumPeakSeparation() const noexcept override { return info_.MinPeakSeparation; }
  std::int32_t WindowSize() const noexcept override { return info_.WindowSize; }
  std::int32_t FilterWidth() const noexcept override { return info_.FilterWidth; }
  std::int32_t BackgroundWidth() const noexcept override { return info_.BkgWidth; }

  // Peak limits.
  bool IsLimitPeaksEnabled() const noexcept override { return info_.IsLimitPeaksEnabled; }
  Data::LimitPeaks LimitPeaks() const noexcept override { return static_cast<Data::LimitPeaks>(info_.LimitPeaks); }
  // Held as a double although it counts peaks; no rounding takes place here.
  double NumberOfPeaks() const noexcept override { return info_.PeaksNumber; }
  bool IsRelativePeakEnabled() const noexcept override { return info_.IsRelPeakEnabled; }
  double PercentLargestPeak() const noexcept override { return info_.PercentLargestPeak; }
  double PercentComponentPeak() const noexcept override { return info_.PercentComponentPeak; }
  Data::PeakPercent PeakPercent() const noexcept override { return static_cast<Data::PeakPercent>(info_.PeakPercent); }

  bool UseManualNoiseRegion() const noexcept override { return info_.ManualRegionDetection; }
  // Low bound first, as stored. The bounds are not swapped or checked, and UseManualNoiseRegion()
  // tells separately whether they are to be used.
  Data::Business::Range ManualNoiseRtRange() const override { return {info_.NoiseLoRange, info_.NoiseHiRange}; }
  Data::Business::Range ManualNoiseIntensityRange() const override {
    return {info_.NoiseLoIntensityRange, info_.NoiseHiIntensityRange};
  }

 private:
  PeakDetectionInfo info_;
  std::string componentName_;
  std::vector<MassRangeStruct> massRanges_;
  std::vector<MassRangeStruct> massRanges2_;
  // The parsed filter, which may be null. It is shared, so a holder of the same pointer sees the
  // same object.
  std::shared_ptr<IStoredScanFilter> filter_;
  // Kept beside filter_ rather than derived from it on demand; both Filter() and FilterString()
  // return this text.
  std::string filterString_;
  std::vector<PirnelEvent> events_;
  // Borrowed and null by default.
  const ProcessingMethodOptions* options_ = nullptr;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
