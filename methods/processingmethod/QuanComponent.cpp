/*
 * Reads a component record from a processing method file and presents it as settings for
 * integration, calibration and reporting. The bytes carry no field tags, so each read starts where
 * the last one ended, and the order of the reads in Load is the file format itself. Load unpacks
 * the fixed part, replaces fields that older revisions lack with defaults, and then reads the
 * filter, texts, ranges, levels, spectrum points, tests and events. Nested records return the
 * number of bytes they used, which the caller adds to its position. After loading, the getters and
 * the two detector views compute their answers from the component and from the borrowed options
 * and peak-detection record.
 */
#include "methods/processingmethod/QuanComponent.h"

#include "container/support/TypeConverters.h"
#include "methods/processingmethod/ProcessingMethodOptions.h"
#include "methods/processingmethod/QualitativePeakDetection.h"
#include "methods/processingmethod/RecordReading.h"
#include "methods/processingmethod/RecordViews.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

using namespace ProcessingRecords;
using Facade::Interfaces::IMemoryReader;

// The result is the record's full length, the 32 fixed bytes plus the file name's text, because
// the level that holds it needs that length to find the next replicate. The layout does not depend
// on the revision, so that argument is ignored.
std::int64_t Replicate::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("replicate", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    // Offsets count from the start of the fixed part: three doubles at 0, 8 and 16, then a flag in
    // a four-byte word at 24.
    amount_ = f.F64(0), heightRatio_ = f.F64(8), areaRatio_ = f.F64(16), excludeFromCalibration_ = f.B32(24);
    resultFileName_ = ReadText(viewer, position);
    return position - dataOffset;
  });
}

// A level is 16 fixed bytes, its name, a count and that many replicates. Since the name and the
// replicates vary in length, the size is known only after all of them have been read.
std::int64_t Level::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("level", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    baseAmount_ = f.F64(0), testPercent_ = f.F64(8);
    name_ = ReadText(viewer, position);
    // The size argument is the least room one replicate can take, 32 fixed bytes plus 4 for its
    // text, 36 in all. It must be kept in step if the replicate layout grows.
    const std::int32_t count = ReadCount(viewer, position, Replicate::kSize + 4, "replicates");
    // Starts from fresh replicates, so loading the same level twice does not keep earlier ones. A
    // count of zero leaves the list empty.
    replicates_.assign(static_cast<std::size_t>(count), Replicate{});
    for (Replicate& replicate : replicates_) position += replicate.Load(viewer, position, fileRevision);
    return position - dataOffset;
  });
}

// The pointers lead into replicates_, so they stop being valid when the level is loaded again,
// copied over or destroyed.
std::vector<const Data::Interfaces::IReplicateDataAccess*> Level::Replicates() const {
  return ViewsOf<Data::Interfaces::IReplicateDataAccess>(replicates_);
}

// Two layouts share the first eight bytes, the mass. What follows depends on the revision: two
// integers before 56, two doubles at 16 and 24 from then on.
std::int64_t IonRatioTest::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("ion-ratio test", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    mz_ = f.F64(0);
    if (fileRevision < 56) {
      // The older layout holds whole percentages where the current one keeps unused words.
      targetRatio_ = static_cast<double>(f.I32(8));
      windowPercent_ = static_cast<double>(f.I32(12));
    } else {
      targetRatio_ = f.F64(16);
      windowPercent_ = f.F64(24);
    }
    return position - dataOffset;
  });
}

// Nothing is kept from the record. Its only result is the length, which keeps the component's
// position right for the mass ranges that follow.
std::int64_t IonRatio::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("ion ratio", [&] {
    // Five values that are not used; the record's extent is that of a stored text at its start.
    std::int64_t position = dataOffset;
    for (std::int32_t i = 0; i < IonRationValues; ++i) ReadDouble(viewer, position);
    // Going back to the start matters: the length returned is that of the text alone, not of the
    // five values plus the text.
    position = dataOffset;
    ReadText(viewer, position);
    return position - dataOffset;
  });
}

// Decides whether the calibration block is present in the file, so a wrong answer shifts every
// later read. An internal standard in a revision 46 file has no such block; in a revision 47 file
// it has one. Targets and surrogates have it at every revision, and other types never do.
bool QuanComponent::HasCalibration(std::int32_t fileRevision) const noexcept {
  const std::int32_t type = info_.ComponentType;
  return type == kTargetCompound || type == kSurrogate || (type == kInternalStandard && fileRevision >= 47);
}

// Takes and returns an absolute position, unlike the Load methods, which return a length. The
// caller must therefore assign the result and not add it.
std::int64_t QuanComponent::ReadCalibrationAndQcLevels(const IMemoryReader& viewer, std::int32_t fileRevision,
                                                       std::int64_t position) {
  calibrationUnits_ = ReadText(viewer, position);
  // A text that is not kept lies between the units and the standard's reference. It has to be read
  // all the same, or the reference would be taken from the wrong place.
  ReadText(viewer, position);
  istdReference_ = ReadText(viewer, position);
  // Both lists have the same layout, each with its own count, and the calibration levels come
  // first in the file. Swapping the two pointers would exchange the lists without any read
  // failing.
  for (auto* levels : {&calibrationLevels_, &qcLevels_}) {
    // The least size of a level is 24 bytes: 16 fixed, 4 for its name and 4 for its replicate
    // count.
    const std::int32_t count = ReadCount(viewer, position, Level::kSize + 8, "levels");
    levels->assign(static_cast<std::size_t>(count), Level{});
    for (Level& level : *levels) position += level.Load(viewer, position, fileRevision);
  }
  return position;
}

// Loads the whole component and returns its length in bytes. An exception on the way leaves the
// members partly filled, since values are written straight into them; such a component should not
// be used. The options and peak-detection pointers are not touched, so they survive a reload.
std::int64_t QuanComponent::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("component", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    ComponentInfo& i = info_;
    // The offsets follow a layout with doubles on 8-byte boundaries and flags in four-byte words.
    // ConstrainPeak at 56 ends at 60, so the next double sits at 64. Fields that lie past an older
    // revision's size are given defaults below.
    i.UserEnteredRT = f.F64(0), i.RTSearchWindow = f.F64(8), i.SNThreshold = f.F64(16), i.FitThreshold = f.F64(24);
    i.AdjustExpectedRT = f.B32(32), i.UseAsRTReference = f.B32(36), i.PeakDetectionMethod = f.I32(40);
    i.SmoothingPoints = f.I32(44), i.ComponentType = f.I32(48), i.ValleyDetection = f.B32(52),
    i.ConstrainPeak = f.B32(56);
    i.PeakHeightPercentage = f.F64(64), i.TailingFactor = f.F64(72), i.ValleyThreshold = f.F64(80);
    i.ValleyDepth = f.F64(88), i.PeakSNRCutoff = f.F64(96), i.BaseSNR = f.F64(104), i.PeakWidth = f.F64(112);
    i.DisplayWindowWidth = f.F64(120), i.BaseAmount = f.F64(128), i.Curve = f.I32(136), i.Origin = f.I32(140);
    i.Weighting = f.I32(144), i.Response = f.I32(148), i.PercentISTDInTarget = f.F64(152);
    i.PercentTargetInISTD = f.F64(160), i.Trace1Type = f.I32(168), i.Trace2Type = f.I32(172),
    i.TraceOperator = f.I32(176);
    i.AreaFlagThreshold = f.F64(184), i.HeightFlagThreshold = f.F64(192), i.AreaFlagPercentThreshold = f.F64(200);
    i.HeightFlagPercentThreshold = f.F64(208), i.ForwardThreshold = f.I32(216), i.ReverseThreshold = f.I32(220);
    i.MatchThreshold = f.I32(224), i.IonRatioConfirmation = f.B32(228), i.Standard = f.I32(232),
    i.IRCMethods = f.I32(236);
    i.IRCWindowType = f.I32(240), i.QualifierionCoelution = f.F64(248), i.DetectorType = f.I32(256);
    i.DetectorDelay = f.F64(264), i.RSquared = f.F64(272), i.LimitDetection = f.F64(280),
    i.LimitQuantitation = f.F64(288);
    i.LinearityLimit = f.F64(296), i.CarryOverLimit = f.F64(304), i.SpikeAmount = f.F64(312);
    i.SpikeUpperRecovery = f.F64(320), i.SpikeLowerRecovery = f.F64(328), i.ResThreshold = f.F64(336);
    i.SymmetryTake = f.F64(344), i.SymmetryThreshold = f.F64(352), i.MinPeakWidth = f.F64(360),
    i.MaxPeakWidth = f.F64(368);
    i.DetectWidth = f.F64(376), i.TailingMeasured = f.F64(384), i.TailingFailureThreshold = f.F64(392);
    i.ColumnMeasure = f.F64(400), i.ColumnFailureThreshold = f.F64(408), i.BaselineClipping = f.F64(416);
    i.DetectSinalToNoise = f.F64(424), i.ResolutionChecksEnabled = f.B32(432), i.SymmetryChecksEnabled = f.B32(436);
    i.PeakClassificationChecksEnabled = f.B32(440), i.PeakDetectionAlgorithm = f.I32(444),
    i.TevisNoiseType = f.I32(448);
    i.TevisMinPeakWidth = f.I32(452), i.PeakNoiseFactor = f.I32(456), i.BaselineWindow = f.I32(460);
    i.MultipletResolution = f.I32(464), i.AreaTailExtension = f.I32(468), i.AreaNoiseFactor = f.I32(472);
    i.AreaScanWindow = f.I32(476), i.TevisConstrainPeak = f.B32(480), i.TevisPeakHeightPercentage = f.F64(488);
    i.TevisTailingFactor = f.F64(496), i.EnableDetection = f.B32(504), i.ScanThreshold = f.I32(508);
    i.DesiredPeakCoverage = f.F64(512), i.LimitWaveRange = f.B32(520), i.LowWavelength = f.F64(528);
    i.HighWavelength = f.F64(536), i.MassPrecision = f.I32(544), i.MassTolerance = f.F64(552),
    i.ToleranceUnits = f.I32(560);
    i.InclRefAndExceptionPeaks = f.B32(564), i.ManualRegionDetection = f.B32(568), i.NoiseLoRange = f.F64(576);
    i.NoiseHiRange = f.F64(584), i.RmsDetection = f.B32(592);

    // These blocks must come after the unpacking above, which would otherwise overwrite the
    // defaults. They add up: a revision 30 file skips this one but passes through those for 35,
    // 38, 43 and 55, while a revision 20 file passes through all of them.
    if (fileRevision < 25) {
      i.Trace1Type = 1, i.Trace2Type = 1, i.TraceOperator = 0;
      i.AreaFlagThreshold = 0, i.HeightFlagThreshold = 0, i.AreaFlagPercentThreshold = 0,
      i.HeightFlagPercentThreshold = 0;
      i.ForwardThreshold = 0, i.ReverseThreshold = 0, i.MatchThreshold = 0, i.IonRatioConfirmation = false,
      i.Standard = 1;
      i.QualifierionCoelution = 0.025, i.IRCWindowType = 0, i.DetectorDelay = 0, i.RSquared = 0.995,
      i.LimitDetection = 0;
      i.LimitQuantitation = 0, i.LinearityLimit = 1e20, i.CarryOverLimit = 1e20, i.SpikeAmount = 0.001;
      i.SpikeUpperRecovery = 0, i.SpikeLowerRecovery = 0;
      // Only revisions from 25 on store this text, so an earlier load's value would stay without
      // the clear.
      keys_.clear();
    }
    if (fileRevision < 35) {
      // PeakDetectionAlgorithm is set here even for revisions 25 to 34, whose 448-byte part
      // reaches offset 444 where it is read; the value found there is not used.
      i.PeakDetectionAlgorithm = 0, i.TevisNoiseType = 0, i.TevisMinPeakWidth = 3, i.PeakNoiseFactor = 10;
      i.BaselineWindow = 40, i.MultipletResolution = 10, i.AreaTailExtension = 5, i.AreaNoiseFactor = 5;
      i.AreaScanWindow = 0, i.TevisConstrainPeak = false, i.TevisPeakHeightPercentage = 5.0, i.TevisTailingFactor = 1.0;
    }
    if (fileRevision < 38) {
      i.EnableDetection = false, i.ScanThreshold = 50, i.DesiredPeakCoverage = 95.0, i.LowWavelength = 190.0;
      i.HighWavelength = 800.0;
    }
    if (fileRevision < 43)
      i.MassPrecision = 1, i.MassTolerance = 500.0, i.ToleranceUnits = 0, i.InclRefAndExceptionPeaks = false;
    // Built only after the defaults are in place. A revision 40 file therefore gets a tolerance of
    // 500 in mmu, which is 0.5 amu, with a precision of 1. Starting from a new object keeps
    // nothing from an earlier load.
    toleranceSettings_ = Data::Business::MassOptions();
    toleranceSettings_.SetTolerance(i.MassTolerance);
    toleranceSettings_.SetPrecision(i.MassPrecision);
    toleranceSettings_.SetToleranceUnits(ConvertVarqToleranceUnits(i.ToleranceUnits));
    // Applies to every revision: the number unpacked at offset 236 is replaced, so Method() gives
    // the member with value 3 for any loaded component.
    i.IRCMethods = 3;

    // The call puts the filter into filter_ and returns the bytes it used. All later reads depend
    // on that length.
    position += StoredFilterReaders::Registered().ReadScanEvent(viewer, position, fileRevision, filter_);
    // The filter may be null, in which case the text is empty. This text is fixed at load time,
    // whereas Filter() builds it anew with the method's precision.
    filterString_ = filter_ ? filter_->Text() : std::string();
    name_ = ReadText(viewer, position);
    adjustUsing_ = ReadText(viewer, position);
    istdUnits_ = ReadText(viewer, position);
    massRanges_ = ReadMassRanges(viewer, position);
    // Has to wait until the mass ranges are known, and replaces the 1 set earlier for these
    // revisions: with at least one range the trace type becomes 0, with none it stays 1.
    if (fileRevision < 25) i.Trace1Type = massRanges_.empty() ? 1 : 0;
    // The limit is inclusive. Revision 55 already has the 600-byte layout with room for these
    // fields, yet its values are set aside; they count from revision 56 on.
    if (fileRevision <= 55)
      i.NoiseLoRange = 0, i.NoiseHiRange = 0, i.ManualRegionDetection = false, i.RmsDetection = false;
    // The block below is read only for some components, so its members are emptied first.
    // Otherwise a reload could leave levels and units of another component behind.
    calibrationLevels_.clear();
    qcLevels_.clear();
    calibrationUnits_.clear();
    istdReference_.clear();
    if (HasCalibration(fileRevision)) position = ReadCalibrationAndQcLevels(viewer, fileRevision, position);

    // Each pair takes two doubles, 16 bytes.
    const std::int32_t pairs = ReadCount(viewer, position, 16, "mass-intensity pairs");
    specPoints_.clear();
    for (std::int32_t n = 0; n < pairs; ++n) {
      // The two reads stay in separate statements because the order in which function arguments
      // are evaluated is not fixed; as arguments of one call, mass and intensity could change
      // places.
      const double mass = ReadDouble(viewer, position);
      const double intensity = ReadDouble(viewer, position);
      specPoints_.emplace_back(mass, intensity);
    }
    ionRatioTests_.clear();
    massRanges2_.clear();
    if (fileRevision >= 25) {
      keys_ = ReadText(viewer, position);
      // 16 bytes is the smaller of the two test layouts. Files from revision 56 on use 32 for each
      // test, which IonRatioTest::Load settles by itself.
      const std::int32_t tests = ReadCount(viewer, position, 16, "ion-ratio tests");
      ionRatioTests_.assign(static_cast<std::size_t>(tests), IonRatioTest{});
      for (IonRatioTest& test : ionRatioTests_) position += test.Load(viewer, position, fileRevision);
      const std::int32_t ratios = ReadCount(viewer, position, 40, "ion ratios");
      // The records are stepped over one at a time since each has its own length; 40 above is five
      // doubles of 8 bytes.
      for (std::int32_t n = 0; n < ratios; ++n) position += IonRatio::Load(viewer, position, fileRevision);
      massRanges2_ = ReadMassRanges(viewer, position);
      // Surrogates are refused only from revision 25 on; an older file with a surrogate still
      // loads. The exception comes late, when most members have already been filled.
      if (i.ComponentType == kSurrogate) throw Data::NotSupportedException("Method using Surrogate");
    }
    // Files before revision 40 carry no events, so nothing is read and the initial set is used.
    // From 40 on the stored list is taken as it is, even when empty.
    events_ = fileRevision < 40 ? InitialPirnelEvents() : ReadPirnelEvents(viewer, position);
    // Zero, negative values and 1 all end up as 1, so code that uses the number never meets a
    // window of zero points.
    if (i.SmoothingPoints < 2) i.SmoothingPoints = 1;
    return position - dataOffset;
  });
}

std::vector<Data::Business::IntegratorEvent> QuanComponent::IntegratorEvents() const {
  return ConvertIntegratorEvents(events_);
}

// The pointers lead into calibrationLevels_ and are good until the next Load or the end of the
// component.
std::vector<const Data::Interfaces::ILevelWithSimpleReplicates*> QuanComponent::CalibrationLevels() const {
  return ViewsOf<Data::Interfaces::ILevelWithSimpleReplicates>(calibrationLevels_);
}

std::vector<const Data::Interfaces::IQualityControlLevelAccess*> QuanComponent::QcLevels() const {
  return ViewsOf<Data::Interfaces::IQualityControlLevelAccess>(qcLevels_);
}

std::vector<const Data::Interfaces::IIonRatioConfirmationTestAccess*> QuanComponent::IonRatioConfirmationTests() const {
  return ViewsOf<Data::Interfaces::IIonRatioConfirmationTestAccess>(ionRatioTests_);
}

// Comes from the method options, not from this component; 0.0 means that no options were set or
// that their window is zero.
double QuanComponent::BaselineAndNoiseWindow() const { return options_ ? options_->SearchWindow() : 0.0; }
double QuanComponent::BackgroundUpdateRate() const {
  return peakDetection_ ? peakDetection_->Info().BkgUpdateRate : 0.0;
}

// Unlike the getters that merely cast, this maps number by number. A stored 0 gives FirstOrder,
// and so does an unknown number such as 12.
Data::RegressionMethod QuanComponent::CalibrationCurve() const noexcept {
  switch (info_.Curve) {
    case 1: return Data::RegressionMethod::SecondOrder;
    case 2: return Data::RegressionMethod::FirstOrderLogLog;
    case 3: return Data::RegressionMethod::SecondOrderLogLog;
    case 4: return Data::RegressionMethod::AverageResponseFactor;
    case 5: return Data::RegressionMethod::PointToPoint;
    case 6: return Data::RegressionMethod::CubicSpline;
    case 7: return Data::RegressionMethod::LocallyWeighted;
    default: return Data::RegressionMethod::FirstOrder;
  }
}

// Numbers other than 1 and 2 count as Excluded.
Data::Origin QuanComponent::Origin() const noexcept {
  if (info_.Origin == 1) return Data::Origin::Force;
  if (info_.Origin == 2) return Data::Origin::Include;
  return Data::Origin::Excluded;
}

// The precision comes from the linked peak-detection record and not from this component's own
// MassPrecision. Without a link the filter's default text is returned, and without a filter an
// empty string. Since nothing is cached, a change of precision in the record shows at the next
// call.
std::string QuanComponent::Filter() const {
  if (!filter_) return {};
  return peakDetection_ ? filter_->Text(peakDetection_->MassPrecision()) : filter_->Text();
}

std::shared_ptr<Data::Business::ChromatogramTraceSettings> QuanComponent::ChroSettings() const {
  return MakeTraceSettings(Filter(), info_.Trace1Type, info_.DetectorDelay, info_.InclRefAndExceptionPeaks,
                           massRanges_);
}

// Shares the filter, delay and reference flag with the first trace and differs in the trace type
// and the mass ranges. Those ranges are empty for files before revision 25.
std::shared_ptr<Data::Business::ChromatogramTraceSettings> QuanComponent::ChroSettings2() const {
  return MakeTraceSettings(Filter(), info_.Trace2Type, info_.DetectorDelay, info_.InclRefAndExceptionPeaks,
                           massRanges2_);
}

// Goes through the file format's device numbering first, because the stored number belongs to that
// enumeration and not to the one returned.
Data::Business::Device QuanComponent::Instrument() const noexcept {
  return TypeConverters::ToDevice(static_cast<Facade::Constants::VirtualDeviceTypes>(info_.DetectorType));
}

namespace {

// Translates a component into the detector's settings without copying anything. It keeps a bare
// reference, so the component must outlive the view, and changes to the component show through it.
class ComponentMorvikView final : public Data::Interfaces::IMorvikRawSettingsAccess {
 public:
  explicit ComponentMorvikView(const QuanComponent& c) : c_(c) {}
  bool ConstrainPeak() const override { return c_.Info().ConstrainPeak; }
  double ExpectedPeakWidth() const override { return c_.Info().PeakWidth; }
  double PeakHeightPercent() const override { return c_.Info().PeakHeightPercentage; }
  double SignalToNoiseThreshold() const override { return c_.Info().SNThreshold; }
  double TailingFactor() const override { return c_.Info().TailingFactor; }
  bool ValleyDetection() const override { return c_.Info().ValleyDetection; }
  double ValleyThreshold() const override { return c_.Info().ValleyThreshold; }
  double ValleyDepth() const override { return c_.Info().ValleyDepth; }
  bool CalculateNoiseAsRms() const override { return c_.Info().RmsDetection; }
  double PeakSignalToNoiseRatioCutoff() const override { return c_.Info().PeakSNRCutoff; }
  // The three values from the options fall back to zero when none are set, so a view can be read
  // before the method is fully linked.
  double BaselineNoiseLimit() const override { return c_.Options() ? c_.Options()->BaseNoiseLimit() : 0.0; }
  std::int32_t MinScansInBaseline() const override { return c_.Options() ? c_.Options()->MinScansInBaseline() : 0; }
  double BaselineNoiseRejectionFactor() const override {
    return c_.Options() ? c_.Options()->BaseNoiseRejectionFactor() : 0.0;
  }
  double BackgroundUpdateRate() const override { return c_.BackgroundUpdateRate(); }
  double BaseSignalToNoiseRatio() const override { return c_.Info().BaseSNR; }
  // Relative-height filtering is fixed as off for components: this percentage is 0 and the switch
  // below is false.
  double PercentLargestPeak() const override { return 0.0; }
  bool FilterByRelativePeakHeight() const override { return false; }

 private:
  const QuanComponent& c_;
};

// Works like the view above, but on the detector's own set of values: TevisConstrainPeak, for
// instance, and not ConstrainPeak. Only RmsDetection is read by both views.
class ComponentTevisView final : public Data::Interfaces::ITevisSettingsAccess {
 public:
  explicit ComponentTevisView(const QuanComponent& c) : c_(c) {}
  std::int32_t BaselineWindow() const override { return c_.Info().BaselineWindow; }
  std::int32_t AreaNoiseFactor() const override { return c_.Info().AreaNoiseFactor; }
  std::int32_t PeakNoiseFactor() const override { return c_.Info().PeakNoiseFactor; }
  bool ConstrainPeakWidth() const override { return c_.Info().TevisConstrainPeak; }
  double PeakHeightPercentage() const override { return c_.Info().TevisPeakHeightPercentage; }
  double TailingFactor() const override { return c_.Info().TevisTailingFactor; }
  std::int32_t MinimumPeakWidth() const override { return c_.Info().TevisMinPeakWidth; }
  std::int32_t MultipletResolution() const override { return c_.Info().MultipletResolution; }
  std::int32_t AreaScanWindow() const override { return c_.Info().AreaScanWindow; }
  std::int32_t AreaTailExtension() const override { return c_.Info().AreaTailExtension; }
  bool CalculateNoiseAsRms() const override { return c_.Info().RmsDetection; }
  Data::TevisNoiseType NoiseMethod() const override {
    return static_cast<Data::TevisNoiseType>(c_.Info().TevisNoiseType);
  }

 private:
  const QuanComponent& c_;
};

}  // namespace

// The shared pointer keeps the view alive but not the component behind it. Callers that store the
// result must also hold on to the component and must not move it to another address.
std::shared_ptr<const Data::Interfaces::IMorvikRawSettingsAccess> QuanComponent::MorvikSettings() const {
  return std::make_shared<ComponentMorvikView>(*this);
}

std::shared_ptr<const Data::Interfaces::ITevisSettingsAccess> QuanComponent::TevisSettings() const {
  return std::make_shared<ComponentTevisView>(*this);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
