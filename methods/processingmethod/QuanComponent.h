/*
 * Declares the component record and the smaller records nested in it, all filled by Load methods
 * that take a start offset and return the bytes used. The component keeps its fixed fields in one
 * ComponentInfo and the variable parts in separate members, and implements its many setting
 * interfaces on itself. Two pointers, to the method's options and to its peak-detection record,
 * are borrowed and need to be set after construction. Getters that depend on them return a
 * fallback while they are null. Results given as pointers or references lead into the component
 * and do not outlive it.
 */
#pragma once
// A compound to be quantified by a processing method, with its calibration levels, ion-ratio
// tests and timed integrator events.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/MassRangeStruct.h"
#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "container/records/PirnelEvent.h"
#include "data/files/IZandrelComponentAccess.h"
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/Origin.h"
#include "data/settings/RegressionMethod.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "data/spectra/SpectrumPoint.h"
#include "methods/processingmethod/StoredFilterReaders.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Only pointers to these two are held, so the names are enough here; getters that look inside them
// are defined in the source file.
class ProcessingMethodOptions;
class QualitativePeakDetection;

// One injection of a calibration or QC level.
class Replicate final : public Data::Interfaces::IReplicateDataAccess {
 public:
  // The three doubles take 24 bytes and the flag 4, which makes 28, rounded up to 32 so that the
  // size is a multiple of 8. The file name follows after that.
  static constexpr std::size_t kSize = 32;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  double Amount() const override { return amount_; }
  double HeightRatio() const override { return heightRatio_; }
  double AreaRatio() const override { return areaRatio_; }
  bool ExcludeFromCalibration() const override { return excludeFromCalibration_; }
  std::string File() const override { return resultFileName_; }  // ResultFileName

 private:
  double amount_ = 0, heightRatio_ = 0, areaRatio_ = 0;
  bool excludeFromCalibration_ = false;
  // Read from behind the fixed part, so its length adds to what Load returns.
  std::string resultFileName_;
};

// One class serves calibration and quality-control levels alike, because both are stored in the
// same form. Which role a level has depends on the list that holds it and on the interface it is
// read through.
class Level final : public Data::Interfaces::ILevelWithSimpleReplicates,
                    public Data::Interfaces::IQualityControlLevelAccess {
 public:
  // Covers the two doubles only; the name, the replicate count and the replicates come on top.
  static constexpr std::size_t kSize = 16;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  std::string Name() const override { return name_; }
  double BaseAmount() const override { return baseAmount_; }
  double TestPercent() const override { return testPercent_; }
  std::vector<const Data::Interfaces::IReplicateDataAccess*> Replicates() const override;

 private:
  double baseAmount_ = 0, testPercent_ = 0;
  std::string name_;
  // Held by value. Replicates() gives out pointers to these elements, so the vector must not
  // change while they are in use.
  std::vector<Replicate> replicates_;
};

// Gives the same three values whatever the file's revision; the difference in layout ends in Load.
class IonRatioTest final : public Data::Interfaces::IIonRatioConfirmationTestAccess {
 public:
  // Before revision 56 a test is a double and two integers, 16 bytes. From 56 on it is 32 bytes,
  // with bytes 8 to 15 not used.
  static constexpr MarshalledSizes kMarshalledSizes{{56, 32}, {0, 16}};
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  double MZ() const override { return mz_; }                    // Mass
  double TargetRatio() const override { return targetRatio_; }  // TargetPercent
  double WindowPercent() const override { return windowPercent_; }

 private:
  double mz_ = 0, targetRatio_ = 0, windowPercent_ = 0;
};

// An older ion-ratio record, read only to step over it.
struct IonRatio {
  // Five doubles of 8 bytes make the 40 that the component's loader passes as the least size of
  // one record.
  static constexpr std::int32_t IonRationValues = 5;
  static std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                           std::int32_t fileRevision);
};

// The fixed part of the record after unpacking. Load may replace stored numbers by defaults for
// older revisions, so these are the values in force and not always those in the file.
struct ComponentInfo {
  // RTSearchWindow is kept as stored and divided by 60 in SearchWindow(): a stored 30 is returned
  // as 0.5. Code that reads the field directly has to do the same division.
  double UserEnteredRT = 0, RTSearchWindow = 0, SNThreshold = 0, FitThreshold = 0;
  bool AdjustExpectedRT = false, UseAsRTReference = false;
  // ComponentType keeps the full stored number, on which the calibration block and the refusal of
  // surrogates depend. The getter of the same name reduces it to 0 or 1.
  std::int32_t PeakDetectionMethod = 0, SmoothingPoints = 0, ComponentType = 0;
  bool ValleyDetection = false, ConstrainPeak = false;
  double PeakHeightPercentage = 0, TailingFactor = 0, ValleyThreshold = 0, ValleyDepth = 0, PeakSNRCutoff = 0,
         BaseSNR = 0, PeakWidth = 0, DisplayWindowWidth = 0, BaseAmount = 0;
  // Curve and Origin are mapped with a fallback for unknown numbers, while Weighting and Response
  // are simply cast.
  std::int32_t Curve = 0, Origin = 0, Weighting = 0, Response = 0;
  double PercentISTDInTarget = 0, PercentTargetInISTD = 0;
  // For files before revision 25 the first type is derived from whether mass ranges are present,
  // and the second is 1.
  std::int32_t Trace1Type = 0, Trace2Type = 0, TraceOperator = 0;
  double AreaFlagThreshold = 0, HeightFlagThreshold = 0, AreaFlagPercentThreshold = 0, HeightFlagPercentThreshold = 0;
  std::int32_t ForwardThreshold = 0, ReverseThreshold = 0, MatchThreshold = 0;
  bool IonRatioConfirmation = false;
  // IRCMethods is 3 after every load, whatever the file holds.
  std::int32_t Standard = 0, IRCMethods = 0, IRCWindowType = 0;
  double QualifierionCoelution = 0;
  std::int32_t DetectorType = 0;
  // For files before revision 25 the linearity and carry-over limits are set to 1e20, so high that
  // ordinary amounts do not reach them, and RSquared to 0.995.
  double DetectorDelay = 0, RSquared = 0, LimitDetection = 0, LimitQuantitation = 0, LinearityLimit = 0,
         CarryOverLimit = 0, SpikeAmount = 0, SpikeUpperRecovery = 0, SpikeLowerRecovery = 0, ResThreshold = 0,
         SymmetryTake = 0, SymmetryThreshold = 0, MinPeakWidth = 0, MaxPeakWidth = 0, DetectWidth = 0,
         TailingMeasured = 0, TailingFailureThreshold = 0, ColumnMeasure = 0, ColumnFailureThreshold = 0,
         BaselineClipping = 0, DetectSinalToNoise = 0;
  bool ResolutionChecksEnabled = false, SymmetryChecksEnabled = false, PeakClassificationChecksEnabled = false;
  // Defaults are filled in for files before revision 35, for example a minimum peak width of 3 and
  // a baseline window of 40.
  std::int32_t PeakDetectionAlgorithm = 0, TevisNoiseType = 0, TevisMinPeakWidth = 0, PeakNoiseFactor = 0,
               BaselineWindow = 0, MultipletResolution = 0, AreaTailExtension = 0, AreaNoiseFactor = 0,
               AreaScanWindow = 0;
  bool TevisConstrainPeak = false;
  double TevisPeakHeightPercentage = 0, TevisTailingFactor = 0;
  bool EnableDetection = false;
  std::int32_t ScanThreshold = 0;
  double DesiredPeakCoverage = 0;
  bool LimitWaveRange = false;
  // Files before revision 38 get the range from 190 to 800.
  double LowWavelength = 0, HighWavelength = 0;
  std::int32_t MassPrecision = 0;
  double MassTolerance = 0;
  std::int32_t ToleranceUnits = 0;
  bool InclRefAndExceptionPeaks = false, ManualRegionDetection = false;
  // Both are zero for revisions up to 55, together with the manual-region and RMS flags.
  double NoiseLoRange = 0, NoiseHiRange = 0;
  bool RmsDetection = false;
};

// Enumerations are kept as stored: a value outside an enumeration's members comes through as
// that number.
class QuanComponent final : public Data::Interfaces::IZandrelComponentAccess,
                            public Data::Interfaces::IZandrelIonRatioTestSettingsAccess {
 public:
  // Each size ends just behind the last field of its revision: HighWavelength at 536 plus 8 bytes
  // gives 544 for revision 38, and ToleranceUnits with the flag at 564 gives 568 for 43. The last
  // one ends with a four-byte flag at 592 and is padded to 600. A new field needs a new entry here
  // and a default for older files in Load.
  static constexpr MarshalledSizes kMarshalledSizes{{55, 600}, {43, 568}, {38, 544}, {35, 504}, {25, 448}, {0, 168}};
  static constexpr std::int32_t PirnelEventSize = 32;
  // Component types.
  static constexpr std::int32_t kTargetCompound = 0, kInternalStandard = 1, kSurrogate = 4;

  // Can be called again on the same object, since each member it fills is cleared or overwritten.
  // Pointers handed out earlier by the list getters are no longer valid afterwards.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  const ComponentInfo& Info() const noexcept { return info_; }
  std::string Name() const override { return name_; }
  const std::string& AdjustUsing() const noexcept { return adjustUsing_; }
  const std::string& IstdUnits() const noexcept { return istdUnits_; }
  const std::string& CalibrationUnits() const noexcept { return calibrationUnits_; }
  const std::string& IstdReference() const noexcept { return istdReference_; }
  // Empty for files before revision 25.
  const std::string& Keys() const noexcept { return keys_; }
  // The text as rendered while loading. Filter() can differ from it, as it applies the precision
  // of the peak-detection record.
  const std::string& FilterString() const noexcept { return filterString_; }
  // Null when the record has no filter.
  std::shared_ptr<Data::Interfaces::IScanFilter> ScanFilter() const { return filter_ ? filter_->Filter() : nullptr; }
  const std::vector<MassRangeStruct>& MassRangesInfo() const noexcept { return massRanges_; }
  const std::vector<MassRangeStruct>& MassRangesInfo2() const noexcept { return massRanges2_; }
  std::vector<const Data::Interfaces::ILevelWithSimpleReplicates*> CalibrationLevels() const override;
  std::vector<const Data::Interfaces::IQualityControlLevelAccess*> QcLevels() const override;
  // Returns a copy, so it stays valid when the component is reloaded or destroyed.
  std::vector<Data::Business::SpectrumPoint> SpecPoints() const override { return specPoints_; }
  std::vector<const Data::Interfaces::IIonRatioConfirmationTestAccess*> IonRatioConfirmationTests() const override;
  const std::vector<PirnelEvent>& PirnelEvents() const noexcept { return events_; }
  std::vector<Data::Business::IntegratorEvent> IntegratorEvents() const override;
  const Data::Business::MassOptions& ToleranceSettings() const noexcept { return toleranceSettings_; }

  // Not owned. Until this is called the values taken from the options read as zero; views already
  // handed out pick up the new options at their next call.
  void SetOptions(const ProcessingMethodOptions* options) noexcept { options_ = options; }
  // Not owned either. It supplies the background update rate and the filter's mass precision, so
  // it should be set before those are used.
  void SetPeakDetection(const QualitativePeakDetection* peakDetection) noexcept { peakDetection_ = peakDetection; }

  // Derived views.
  double SearchWindow() const noexcept override { return info_.RTSearchWindow / 60.0; }
  // Zero without options. It is not related to SearchWindow(), which uses this component's own
  // field.
  double BaselineAndNoiseWindow() const override;
  double BackgroundUpdateRate() const;
  // Falls back to the first-order method for numbers it does not know.
  Data::RegressionMethod CalibrationCurve() const noexcept override;
  Data::Origin Origin() const noexcept override;
  // The filter text with the peak-detection record's mass precision.
  std::string Filter() const override;
  // Trace 1 with the mass ranges, trace 2 with the second ones; both after the detector's delay.
  std::shared_ptr<Data::Business::ChromatogramTraceSettings> ChroSettings() const override;
  std::shared_ptr<Data::Business::ChromatogramTraceSettings> ChroSettings2() const override;
  Data::Business::Device Instrument() const noexcept override;
  double AreaThresholdLimit() const noexcept override { return info_.AreaFlagPercentThreshold; }
  double HeightThresholdLimit() const noexcept override { return info_.HeightFlagThreshold; }
  // Gives 1 for an internal standard and 0 for everything else, so a surrogate from an old file,
  // stored as 4, looks like a target here. Use Info().ComponentType to tell them apart.
  std::int32_t ComponentType() const noexcept override { return info_.ComponentType == kInternalStandard ? 1 : 0; }
  std::int32_t InstrumentIndex() const noexcept override { return 1; }

  // Peak location.
  bool AdjustExpectedRT() const noexcept override { return info_.AdjustExpectedRT; }
  double UserEnteredRT() const noexcept override { return info_.UserEnteredRT; }
  // The cast accepts any stored number, so callers should be ready for one without a name.
  Data::PeakMethod LocateMethod() const noexcept override {
    return static_cast<Data::PeakMethod>(info_.PeakDetectionMethod);
  }
  double SignalToNoiseThreshold() const noexcept override { return info_.SNThreshold; }
  // This and IonRatioConfirmation() return the component itself, so no separate settings object
  // has to be kept up to date.
  const Data::Interfaces::IFindSettingsAccess& FindSettings() const override { return *this; }
  std::vector<Data::Business::SpectrumPoint> GetFindSpectrum() const { return specPoints_; }

  // Target compound and internal standard.
  Data::Weighting Weighting() const noexcept override { return static_cast<Data::Weighting>(info_.Weighting); }
  Data::ResponseIndex Response() const noexcept override { return static_cast<Data::ResponseIndex>(info_.Response); }
  std::string Units() const override { return calibrationUnits_; }
  std::string InternalStandard() const override { return istdReference_; }
  double ContributionOfISTDToTarget() const noexcept override { return info_.PercentISTDInTarget; }
  double ContributionOfTargetToISTD() const noexcept override { return info_.PercentTargetInISTD; }
  // The standard's amount is the stored BaseAmount of the component and not the base amount of one
  // of its levels.
  double ISTDAmount() const noexcept override { return info_.BaseAmount; }
  std::string ISTDUnits() const override { return istdUnits_; }

  // System suitability.
  bool EnableResolutionChecks() const noexcept override { return info_.ResolutionChecksEnabled; }
  double ResolutionThreshold() const noexcept override { return info_.ResThreshold; }
  bool EnableSymmetryChecks() const noexcept override { return info_.SymmetryChecksEnabled; }
  double SymmetryPeakHeight() const noexcept override { return info_.SymmetryTake; }
  double SymmetryThreshold() const noexcept override { return info_.SymmetryThreshold; }
  bool EnablePeakClassificationChecks() const noexcept override { return info_.PeakClassificationChecksEnabled; }
  double PeakWidthPeakHeight() const noexcept override { return info_.DetectWidth; }
  // Not to be confused with TevisMinPeakWidth, an integer that only the detector view hands out.
  double MinPeakWidth() const noexcept override { return info_.MinPeakWidth; }
  double MaxPeakWidth() const noexcept override { return info_.MaxPeakWidth; }
  double TailingPeakHeight() const noexcept override { return info_.TailingMeasured; }
  double TailingFailureThreshold() const noexcept override { return info_.TailingFailureThreshold; }
  double ColumnOverloadPeakHeight() const noexcept override { return info_.ColumnMeasure; }
  double ColumnOverloadFailureThreshold() const noexcept override { return info_.ColumnFailureThreshold; }
  double PeakWidthsForNoiseDetection() const noexcept override { return info_.BaselineClipping; }
  double SignalToNoiseRatio() const noexcept override { return info_.DetectSinalToNoise; }

  // Peak purity.
  double DesiredPeakCoverage() const noexcept override { return info_.DesiredPeakCoverage; }
  bool EnableDetection() const noexcept override { return info_.EnableDetection; }
  bool LimitWavelengthRange() const noexcept override { return info_.LimitWaveRange; }
  double MaximumWavelength() const noexcept override { return info_.HighWavelength; }
  double MinimumWavelength() const noexcept override { return info_.LowWavelength; }
  std::int32_t ScanThreshold() const noexcept override { return info_.ScanThreshold; }

  // Calibration limits.
  double CarryoverLimitThreshold() const noexcept override { return info_.CarryOverLimit; }
  double DetectionLimitThreshold() const noexcept override { return info_.LimitDetection; }
  double LinearityLimitThreshold() const noexcept override { return info_.LinearityLimit; }
  double QuantitationLimitThreshold() const noexcept override { return info_.LimitQuantitation; }
  double RSquaredThreshold() const noexcept override { return info_.RSquared; }
  // Has no stored counterpart, so it is the same for every component.
  double LimitOfReporting() const noexcept override { return 0.0; }

  // Manual noise: the intensity range is fixed for components.
  bool UseManualNoiseRegion() const noexcept override { return info_.ManualRegionDetection; }
  Data::Business::Range ManualNoiseRtRange() const override { return {info_.NoiseLoRange, info_.NoiseHiRange}; }
  Data::Business::Range ManualNoiseIntensityRange() const override { return {0.0, 100.0}; }

  // Ion-ratio confirmation.
  const Data::Interfaces::IZandrelIonRatioTestSettingsAccess& IonRatioConfirmation() const override { return *this; }
  bool Enabled() const noexcept override { return info_.IonRatioConfirmation; }
  std::int32_t Standard() const noexcept override { return info_.Standard; }
  // Gives the value 3 once a component has been loaded.
  Data::IonRatioMethod Method() const noexcept override { return static_cast<Data::IonRatioMethod>(info_.IRCMethods); }
  Data::ZandrelIonRatioWindowType WindowType() const noexcept override {
    return static_cast<Data::ZandrelIonRatioWindowType>(info_.IRCWindowType);
  }
  double QualifierIonCoelution() const noexcept override { return info_.QualifierionCoelution; }

  // Further settings.
  bool UseAsRtReference() const noexcept override { return info_.UseAsRTReference; }
  // At least 1 after loading, because Load raises smaller numbers.
  std::int32_t SmoothingPoints() const noexcept override { return info_.SmoothingPoints; }
  double DisplayWindowWidth() const noexcept override { return info_.DisplayWindowWidth; }
  Data::PeakDetector PeakDetectionAlgorithm() const noexcept override {
    return static_cast<Data::PeakDetector>(info_.PeakDetectionAlgorithm);
  }
  double FitThreshold() const noexcept override { return info_.FitThreshold; }
  std::int32_t ForwardThreshold() const noexcept override { return info_.ForwardThreshold; }
  std::int32_t MatchThreshold() const noexcept override { return info_.MatchThreshold; }
  std::int32_t ReverseThreshold() const noexcept override { return info_.ReverseThreshold; }
  Data::TraceOperator TraceOperator() const noexcept override {
    return static_cast<Data::TraceOperator>(info_.TraceOperator);
  }

  // The detector parameters as the integration settings take them; the views read this
  // component (and the method's options and peak detection) at every call.
  std::shared_ptr<const Data::Interfaces::IMorvikRawSettingsAccess> MorvikSettings() const override;
  // Each call creates a new view, which refers back to this component and must not be used after
  // it is gone.
  std::shared_ptr<const Data::Interfaces::ITevisSettingsAccess> TevisSettings() const override;
  const ProcessingMethodOptions* Options() const noexcept { return options_; }

 private:
  // Reads info_.ComponentType, so it gives the right answer only after the fixed part has been
  // unpacked.
  bool HasCalibration(std::int32_t fileRevision) const noexcept;
  // Returns the new absolute position, not a number of bytes.
  std::int64_t ReadCalibrationAndQcLevels(const Facade::Interfaces::IMemoryReader& viewer, std::int32_t fileRevision,
                                          std::int64_t position);

  ComponentInfo info_;
  // Derived from three fields of info_ at load time and not updated if those were to change later.
  Data::Business::MassOptions toleranceSettings_;
  std::vector<Data::Business::SpectrumPoint> specPoints_;
  std::vector<IonRatioTest> ionRatioTests_;
  // Holds the initial set for files before revision 40, otherwise the stored events.
  std::vector<PirnelEvent> events_;
  std::string istdUnits_, adjustUsing_, name_, filterString_, calibrationUnits_, istdReference_, keys_;
  // Shared, since ScanFilter() gives out what the stored filter holds; may be null.
  std::shared_ptr<IStoredScanFilter> filter_;
  std::vector<MassRangeStruct> massRanges_, massRanges2_;
  // Empty for components without a calibration block. The elements are held by value and the
  // getters point into them.
  std::vector<Level> calibrationLevels_, qcLevels_;
  // Neither this pointer nor the next is freed or reset here, and a copied component points to the
  // same two objects.
  const ProcessingMethodOptions* options_ = nullptr;
  const QualitativePeakDetection* peakDetection_ = nullptr;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
