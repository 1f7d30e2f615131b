/*
 * Describes one component of a processing method: its stored numbers in ComponentInfo, with texts,
 * mass ranges, levels, ratio tests and events beside them. Most accessors return these as stored,
 * while a smaller group derives values from them, such as a scaled window or a simplified
 * component type. The method's options and peak detection belong to someone else and are attached
 * through setters as plain pointers. Both must outlive the component and the settings views, since
 * those views read through it at every call.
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
#include "data/settings/IDetectorSettingsAccess.h"
#include "data/settings/IntegratorEvent.h"
#include "data/settings/Origin.h"
#include "data/settings/RegressionMethod.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/SpectrumPoint.h"
#include "methods/processing/StoredFilterReaders.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Forward declarations are enough, as this header only stores and passes pointers to the two
// classes.
class ProcessingMethodOptions;
class QualitativePeakDetection;

// One injection of a calibration or QC level.
struct Replicate {
  // Three doubles take 24 of the 32 bytes, which leaves eight for the flag. The file name varies
  // in length and cannot be counted in a fixed size.
  static constexpr std::size_t kSize = 32;
  double Amount = 0, HeightRatio = 0, AreaRatio = 0;
  bool ExcludeFromCalibration = false;
  std::string ResultFileName;  // File
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// Used for calibration and QC levels alike; which one it is depends on the list that holds it.
struct Level {
  // Exactly the two doubles; the name and the replicates are not part of it.
  static constexpr std::size_t kSize = 16;
  double BaseAmount = 0, TestPercent = 0;
  std::string Name;
  std::vector<Replicate> ReplicateCollection;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// An expected ratio at one mass, with the window allowed around it.
struct IonRatioTest {
  // The 16 bytes used before revision 56 have room for two doubles, not for all three values; from
  // 56 on there are 32.
  static constexpr MarshalledSizes kMarshalledSizes{{56, 32}, {0, 16}};
  double MZ = 0;           // Mass
  double TargetRatio = 0;  // TargetPercent
  double WindowPercent = 0;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// An older ion-ratio record, read only to step over it.
struct IonRatio {
  static constexpr std::int32_t IonRationValues = 5;
  // Static because no object is filled; the returned size is its whole result.
  static std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// The stored numbers of a component, unconverted. Everything starts at zero or false, and codes
// stay integers until an accessor of QuanComponent translates them.
struct ComponentInfo {
  // SearchWindow() divides RTSearchWindow by 60, so a stored 30 is reported as 0.5. Code that
  // reads this field directly must not mix the two scales.
  double UserEnteredRT = 0, RTSearchWindow = 0, SNThreshold = 0, FitThreshold = 0;
  bool AdjustExpectedRT = false, UseAsRTReference = false;
  // ComponentType keeps the full stored code, whereas the accessor of that name reduces it to 0 or
  // 1.
  std::int32_t PeakDetectionMethod = 0, SmoothingPoints = 0, ComponentType = 0;
  bool ValleyDetection = false, ConstrainPeak = false;
  double PeakHeightPercentage = 0, TailingFactor = 0, ValleyThreshold = 0, ValleyDepth = 0, PeakSNRCutoff = 0, BaseSNR = 0,
         PeakWidth = 0, DisplayWindowWidth = 0, BaseAmount = 0;
  // Curve and Origin are raw codes here; CalibrationCurve() and Origin() return them as enum
  // types.
  std::int32_t Curve = 0, Origin = 0, Weighting = 0, Response = 0;
  double PercentISTDInTarget = 0, PercentTargetInISTD = 0;
  std::int32_t Trace1Type = 0, Trace2Type = 0, TraceOperator = 0;
  double AreaFlagThreshold = 0, HeightFlagThreshold = 0, AreaFlagPercentThreshold = 0, HeightFlagPercentThreshold = 0;
  std::int32_t ForwardThreshold = 0, ReverseThreshold = 0, MatchThreshold = 0;
  bool IonRatioConfirmation = false;
  std::int32_t Standard = 0, IRCMethods = 0, IRCWindowType = 0;
  double QualifierionCoelution = 0;
  std::int32_t DetectorType = 0;
  double DetectorDelay = 0, RSquared = 0, LimitDetection = 0, LimitQuantitation = 0, LinearityLimit = 0, CarryOverLimit = 0,
         SpikeAmount = 0, SpikeUpperRecovery = 0, SpikeLowerRecovery = 0, ResThreshold = 0, SymmetryTake = 0,
         SymmetryThreshold = 0, MinPeakWidth = 0, MaxPeakWidth = 0, DetectWidth = 0, TailingMeasured = 0,
         TailingFailureThreshold = 0, ColumnMeasure = 0, ColumnFailureThreshold = 0, BaselineClipping = 0,
         DetectSinalToNoise = 0;
  bool ResolutionChecksEnabled = false, SymmetryChecksEnabled = false, PeakClassificationChecksEnabled = false;
  std::int32_t PeakDetectionAlgorithm = 0, TevisNoiseType = 0, TevisMinPeakWidth = 0, PeakNoiseFactor = 0,
               BaselineWindow = 0, MultipletResolution = 0, AreaTailExtension = 0, AreaNoiseFactor = 0, AreaScanWindow = 0;
  // The Tevis fields are separate from ConstrainPeak, PeakHeightPercentage and TailingFactor
  // above, so changing one set leaves the other as it was.
  bool TevisConstrainPeak = false;
  double TevisPeakHeightPercentage = 0, TevisTailingFactor = 0;
  // These six fields parallel the method-wide PeakPurity record, but start at zero where that one
  // starts at 3, 90, 190 and 800.
  bool EnableDetection = false;
  std::int32_t ScanThreshold = 0;
  double DesiredPeakCoverage = 0;
  bool LimitWaveRange = false;
  double LowWavelength = 0, HighWavelength = 0;
  std::int32_t MassPrecision = 0;
  double MassTolerance = 0;
  std::int32_t ToleranceUnits = 0;
  bool InclRefAndExceptionPeaks = false, ManualRegionDetection = false;
  double NoiseLoRange = 0, NoiseHiRange = 0;
  bool RmsDetection = false;
};

// Owns its texts, filter and lists, but not the options or the peak detection it points to.
class QuanComponent {
 public:
  // First revision and size, newest first. Revision 50 falls under the 43 entry and takes 568
  // bytes; revision 24 falls to the last entry and takes 168.
  static constexpr MarshalledSizes kMarshalledSizes{{55, 600}, {43, 568}, {38, 544}, {35, 504}, {25, 448}, {0, 168}};
  static constexpr std::int32_t PirnelEventSize = 32;
  // Component types.
  static constexpr std::int32_t TargetCompound = 0, InternalStandard = 1, Surrogate = 4;

  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);

  // Gives the unconverted numbers; prefer the derived accessors where one exists for the value.
  const ComponentInfo& Info() const noexcept { return info_; }
  const std::string& Name() const noexcept { return name_; }
  const std::string& AdjustUsing() const noexcept { return adjustUsing_; }
  const std::string& IstdUnits() const noexcept { return istdUnits_; }
  const std::string& CalibrationUnits() const noexcept { return calibrationUnits_; }
  const std::string& IstdReference() const noexcept { return istdReference_; }
  const std::string& Keys() const noexcept { return keys_; }
  const std::string& FilterString() const noexcept { return filterString_; }
  // Returns null when no filter was stored, so callers have to test the result.
  std::shared_ptr<Data::Interfaces::IScanFilter> ScanFilter() const { return filter_ ? filter_->Filter() : nullptr; }
  const std::vector<MassRangeStruct>& MassRangesInfo() const noexcept { return massRanges_; }
  const std::vector<MassRangeStruct>& MassRangesInfo2() const noexcept { return massRanges2_; }
  const std::vector<Level>& CalibrationLevels() const noexcept { return calibrationLevels_; }
  const std::vector<Level>& QcLevels() const noexcept { return qcLevels_; }
  const std::vector<Data::Business::SpectrumPoint>& SpecPoints() const noexcept { return specPoints_; }
  const std::vector<IonRatioTest>& IonRatioConfirmationTests() const noexcept { return ionRatioTests_; }
  const std::vector<PirnelEvent>& PirnelEvents() const noexcept { return events_; }
  // Returns a new vector by value, unlike PirnelEvents(), which refers to the component's own
  // list.
  std::vector<Data::Business::IntegratorEvent> IntegratorEvents() const;
  const Data::Business::MassOptions& ToleranceSettings() const noexcept { return toleranceSettings_; }

  // Stores the address without taking ownership, so the options object must stay in place while
  // this component or its views are in use.
  void SetOptions(const ProcessingMethodOptions* options) noexcept { options_ = options; }
  void SetPeakDetection(const QualitativePeakDetection* peakDetection) noexcept { peakDetection_ = peakDetection; }

  // Derived views.
  double SearchWindow() const noexcept { return info_.RTSearchWindow / 60.0; }
  double BaselineAndNoiseWindow() const;
  double BackgroundUpdateRate() const;
  Data::RegressionMethod CalibrationCurve() const noexcept;
  // Inside the class the plain name Origin means this method, which is why the return type is
  // written with its namespace.
  Data::Origin Origin() const noexcept;
  // The filter text with the peak-detection record's mass precision.
  std::string Filter() const;
  double AreaThresholdLimit() const noexcept { return info_.AreaFlagPercentThreshold; }
  double HeightThresholdLimit() const noexcept { return info_.HeightFlagThreshold; }
  // Only InternalStandard gives 1; TargetCompound and Surrogate (4) both give 0. Use
  // Info().ComponentType to tell those two apart.
  std::int32_t ComponentType() const noexcept { return info_.ComponentType == InternalStandard ? 1 : 0; }
  // A constant for every component, not a stored value.
  std::int32_t InstrumentIndex() const noexcept { return 1; }
  // The detector parameters as the integration settings take them; the views read this
  // component (and the method's options and peak detection) at every call.
  std::shared_ptr<const Data::Interfaces::IMorvikRawSettingsAccess> MorvikSettings() const;
  // Sharing the view does not keep this component alive: the component must still exist whenever
  // the view is read.
  std::shared_ptr<const Data::Interfaces::ITevisSettingsAccess> TevisSettings() const;
  // Null until SetOptions has been called with an object.
  const ProcessingMethodOptions* Options() const noexcept { return options_; }

 private:
  bool HasCalibration(std::int32_t fileRevision) const noexcept;
  // The parameter order differs from Load: revision first, then position. Both are integers, so
  // swapped arguments would still compile.
  std::int64_t ReadCalibrationAndQcLevels(const Facade::Interfaces::IMemoryReader& viewer, std::int32_t fileRevision,
                                          std::int64_t position);

  ComponentInfo info_;
  Data::Business::MassOptions toleranceSettings_;
  std::vector<Data::Business::SpectrumPoint> specPoints_;
  std::vector<IonRatioTest> ionRatioTests_;
  std::vector<PirnelEvent> events_;
  std::string istdUnits_, adjustUsing_, name_, filterString_, calibrationUnits_, istdReference_, keys_;
  // Shared, so copies of a component refer to the same filter object.
  std::shared_ptr<IStoredScanFilter> filter_;
  std::vector<MassRangeStruct> massRanges_, massRanges2_;
  std::vector<Level> calibrationLevels_, qcLevels_;
  // Copying a component copies these two addresses, so the copy depends on the same options and
  // peak detection objects.
  const ProcessingMethodOptions* options_ = nullptr;
  const QualitativePeakDetection* peakDetection_ = nullptr;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
