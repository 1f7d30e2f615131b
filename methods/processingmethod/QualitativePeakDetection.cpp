/*
 * Decodes the peak-detection section of a processing method and offers it in the forms that
 * callers need. Load copies a fixed block into info_, reads the filter, component name, mass
 * ranges and integrator events behind it, and overwrites what the file revision did not store.
 * Everything else is derived from that state: mass options, trace settings for two chromatograms,
 * and two settings views that read it live. The noise-limit getters instead draw on the processing
 * options, if some are attached.
 */
#include "methods/processingmethod/QualitativePeakDetection.h"

#include "container/support/TypeConverters.h"
#include "methods/processingmethod/ProcessingMethodOptions.h"
#include "methods/processingmethod/RecordReading.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

using namespace ProcessingRecords;
using Facade::Interfaces::IMemoryReader;

// Any number other than 0 and 1, negative ones included, counts as amu. SetToleranceUnits goes the
// other way and writes 2 for amu, so a stored 7 reads as amu but becomes 2 once that unit is set
// again.
Data::ToleranceUnits ConvertVarqToleranceUnits(std::int32_t stored) noexcept {
  if (stored == 0) return Data::ToleranceUnits::mmu;
  if (stored == 1) return Data::ToleranceUnits::ppm;
  return Data::ToleranceUnits::amu;
}

// The first number tells the events apart and the fourth carries the setting; the remaining fields
// are zero. The list is not sorted by its first number, as 27 stands before 26.
std::vector<PirnelEvent> InitialPirnelEvents() {
  // Start, end and area thresholds, point-to-point resolution, bunch factor, negative peaks, tension.
  return {{21, 0, 0, 10000.0, 0}, {22, 0, 0, 10000.0, 0}, {23, 0, 0, 10000.0, 0}, {25, 0, 0, 1.0, 0},
          {27, 0, 0, 1.0, 0},     {26, 0, 0, 0.0, 0},     {28, 0, 0, 1.0, 0}};
}

// Gives one result per event in the same order; an empty list gives an empty list.
std::vector<Data::Business::IntegratorEvent> ConvertIntegratorEvents(const std::vector<PirnelEvent>& events) {
  std::vector<Data::Business::IntegratorEvent> converted;
  converted.reserve(events.size());
  for (const PirnelEvent& event : events) converted.push_back(TypeConverters::ConvertIntegratorEvent(event));
  return converted;
}

// Moves the caller's position past the count and all events, so the next read can start right
// there.
std::vector<PirnelEvent> ReadPirnelEvents(const IMemoryReader& viewer, std::int64_t& position) {
  const std::int32_t count = ReadCount(viewer, position, PirnelEvent::kSize, "integrator events");
  std::vector<PirnelEvent> events;
  // The cast would turn a negative count into a huge size, so this line needs ReadCount to return
  // zero or more.
  events.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Both sizes are the same because an event has a single layout here. Two int32 and three
    // doubles fill 2 x 4 + 3 x 8 = 32 bytes.
    const FixedPart f = ReadFixedBytes(viewer, position, PirnelEvent::kSize, PirnelEvent::kSize);
    events.push_back({f.I32(0), f.I32(4), f.F64(8), f.F64(16), f.F64(24)});
  }
  return events;
}

std::vector<MassRangeStruct> ReadMassRanges(const IMemoryReader& viewer, std::int64_t& position) {
  return MassRangeStruct::LoadArray(viewer, position);
}

QualitativePeakDetection::QualitativePeakDetection() : events_(InitialPirnelEvents()) {}

// The variable parts have no offsets of their own: each starts where the one before it ended. The
// reads must therefore keep this order, and a part missing in an older revision must not be read
// at all.
std::int64_t QualitativePeakDetection::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                            std::int32_t fileRevision) {
  return InRecord("peak detection", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    PeakDetectionInfo& i = info_;
    // Flags take four bytes and doubles start on multiples of eight, which leaves gaps:
    // ValleyDetection is at 48 and the double after it at 56, not 52.
    i.EnableDetection = f.B32(0), i.MassRequired = f.I32(4), i.PercentMassesFound = f.F64(8);
    i.MinPeakSeparation = f.F64(16), i.PercentLargestPeak = f.F64(24), i.PercentComponentPeak = f.F64(32);
    i.PeakPercent = f.I32(40), i.SmoothingPoints = f.I32(44), i.ValleyDetection = f.B32(48),
    i.BkgUpdateRate = f.F64(56);
    i.BkgWidth = f.I32(64), i.WindowSize = f.I32(68), i.FilterWidth = f.I32(72), i.SNThreshold = f.F64(80);
    i.ConstrainPeak = f.B32(88), i.PeakHeightPercentage = f.F64(96), i.TailingFactor = f.F64(104);
    i.ValleyThreshold = f.F64(112), i.ValleyDepth = f.F64(120), i.PeakSNRCutoff = f.F64(128), i.PeakWidth = f.F64(136);
    i.DisplayWindowWidth = f.F64(144), i.BaseSNR = f.F64(152), i.Delay = f.F64(160), i.Trace1 = f.I32(168);
    i.Trace2 = f.I32(172), i.TraceOperator = f.I32(176), i.DetectorType = f.I32(180),
    i.IsLimitPeaksEnabled = f.B32(184);
    i.LimitPeaks = f.I32(188), i.PeaksNumber = f.F64(192), i.IsRelPeakEnabled = f.B32(200), i.RTStart = f.F64(208);
    i.RTEnd = f.F64(216), i.PeakDetectionAlgorithm = f.I32(224), i.NoiseType = f.I32(228), i.MinPeakWidth = f.I32(232);
    i.PeakNoiseFactor = f.I32(236), i.BaselineWindow = f.I32(240), i.MultipletResolution = f.I32(244);
    i.AreaTailExtension = f.I32(248), i.AreaNoiseFactor = f.I32(252), i.AreaScanWindow = f.I32(256);
    i.TEVISConstrainPeak = f.B32(260), i.TEVISPeakHeightPercentage = f.F64(264), i.TEVISTailingFactor = f.F64(272);
    i.MassPrecision = f.I32(280), i.MassTolerance = f.F64(288), i.ToleranceUnits = f.I32(296);
    i.InclRefAndExceptionPeaks = f.B32(300), i.ManualRegionDetection = f.B32(304), i.NoiseLoRange = f.F64(312);
    i.NoiseHiRange = f.F64(320), i.RMSDetection = f.B32(328), i.NoiseLoIntensityRange = f.F64(336);
    i.NoiseHiIntensityRange = f.F64(344);

    // This reader returns the number of bytes it took, so the result is added here; the helpers
    // below move position themselves.
    position += StoredFilterReaders::Registered().ReadScanEvent(viewer, position, fileRevision, filter_);
    // A section can come without a filter. The text is then empty, and the trace settings are
    // built with that empty filter.
    filterString_ = filter_ ? filter_->Text() : std::string();
    componentName_ = ReadText(viewer, position);
    massRanges_ = ReadMassRanges(viewer, position);
    // Has to come after the fixed block is copied, or the value from the block would replace it.
    if (fileRevision < 25) i.IsRelPeakEnabled = true;
    // Cleared outside the test, so that a file below revision 25 does not keep second ranges from
    // an earlier Load.
    massRanges2_.clear();
    if (fileRevision >= 25) massRanges2_ = ReadMassRanges(viewer, position);
    // Older files store no events, so the list already in place remains, which is the initial one
    // on a new object.
    if (fileRevision >= 40) events_ = ReadPirnelEvents(viewer, position);
    // The tests from here on are independent, and an old file can pass several. Revision 42 keeps
    // its own algorithm settings but gets the defaults for below 43, 51 and 53.
    if (fileRevision < 35) {
      i.PeakDetectionAlgorithm = 0, i.NoiseType = 0, i.MinPeakWidth = 3, i.PeakNoiseFactor = 10, i.BaselineWindow = 40;
      i.MultipletResolution = 10, i.AreaTailExtension = 5, i.AreaNoiseFactor = 5, i.AreaScanWindow = 0;
      i.TEVISConstrainPeak = false, i.TEVISPeakHeightPercentage = 5.0, i.TEVISTailingFactor = 1.0;
    }
    // Unit 0 is mmu, so the default tolerance of 500.0 amounts to 0.5 amu.
    if (fileRevision < 43)
      i.MassPrecision = 1, i.MassTolerance = 500.0, i.ToleranceUnits = 0, i.InclRefAndExceptionPeaks = false;
    if (fileRevision < 51)
      i.ManualRegionDetection = false, i.NoiseLoRange = 0.0, i.NoiseHiRange = 100.0, i.RMSDetection = false;
    // The intensity range of older files runs from 100 down to 0, as those files expect.
    if (fileRevision < 53) i.NoiseLoIntensityRange = 100.0, i.NoiseHiIntensityRange = 0.0;
    // Applies to every revision, so a loaded section never has zero smoothing points. Negative
    // values pass unchanged.
    if (i.SmoothingPoints == 0) i.SmoothingPoints = 1;
    // Needs the mass ranges read above: revision 10 gets trace 0 if it stores at least one range,
    // and trace 1 if it stores none.
    if (fileRevision < 12) {
      i.Delay = 0;
      i.Trace1 = massRanges_.empty() ? 1 : 0;
    } else if (fileRevision < 25 && i.Trace1 > 2) {
      // For revisions 12 to 24, traces above 2 are renumbered and tied to detector type 1: a
      // stored 3 becomes 11, while a stored 2 stays as it is.
      i.DetectorType = 1;
      i.Trace1 += 8;
    }
    return position - dataOffset;
  });
}

void QualitativePeakDetection::SetToleranceUnits(Data::ToleranceUnits value) noexcept {
  info_.ToleranceUnits = value == Data::ToleranceUnits::mmu ? 0 : value == Data::ToleranceUnits::ppm ? 1 : 2;
}

Data::Business::MassOptions QualitativePeakDetection::MassOptions() const {
  Data::Business::MassOptions options;
  options.SetTolerance(info_.MassTolerance);
  options.SetPrecision(info_.MassPrecision);
  options.SetToleranceUnits(ToleranceUnits());
  return options;
}

// The unit goes through SetToleranceUnits, so info_ receives the stored form 0, 1 or 2 and not the
// enum value.
void QualitativePeakDetection::SetMassOptions(const Data::Business::MassOptions& value) {
  info_.MassPrecision = value.Precision();
  SetToleranceUnits(value.ToleranceUnits());
  info_.MassTolerance = value.Tolerance();
}

// A result of zero can mean a stored zero or that no processing options are attached. The two
// getters below share this rule.
double QualitativePeakDetection::BaselineNoiseLimit() const { return options_ ? options_->BaseNoiseLimit() : 0.0; }
std::int32_t QualitativePeakDetection::MinScansInBaseline() const {
  return options_ ? options_->MinScansInBaseline() : 0;
}
double QualitativePeakDetection::BaselineNoiseRejectionFactor() const {
  return options_ ? options_->BaseNoiseRejectionFactor() : 0.0;
}

// Builds a new object with its own Range for each mass range, so changing the result does not
// touch the detection settings it came from.
std::shared_ptr<Data::Business::ChromatogramTraceSettings> MakeTraceSettings(
    const std::string& filter, std::int32_t trace, double delayInMin, bool includeReference,
    const std::vector<MassRangeStruct>& ranges) {
  auto settings = std::make_shared<Data::Business::ChromatogramTraceSettings>();
  settings->SetFilter(filter);
  // The cast does not check the number, so a trace without a named TraceType comes through as
  // stored.
  settings->SetTrace(static_cast<Data::Business::TraceType>(trace));
  settings->SetDelayInMin(delayInMin);
  // No argument supplies a fragment mass or compound names, so these are fixed at zero and an
  // empty list.
  settings->SetFragmentMass(0);
  settings->SetIncludeReference(includeReference);
  settings->SetCompoundNames({});
  std::vector<std::shared_ptr<Data::Business::Range>> massRanges;
  for (const MassRangeStruct& range : ranges)
    massRanges.push_back(std::make_shared<Data::Business::Range>(range.LowMass, range.HighMass));
  settings->SetMassRanges(std::move(massRanges));
  return settings;
}

// Shares the filter, the delay and the reference flag with ChroSettings2; only the trace and the
// mass ranges differ.
std::shared_ptr<Data::Business::ChromatogramTraceSettings> QualitativePeakDetection::ChroSettings() const {
  return MakeTraceSettings(filterString_, info_.Trace1, info_.Delay, info_.InclRefAndExceptionPeaks, massRanges_);
}
// Below revision 25 the second range list is empty, so these settings then carry no mass ranges.
std::shared_ptr<Data::Business::ChromatogramTraceSettings> QualitativePeakDetection::ChroSettings2() const {
  return MakeTraceSettings(filterString_, info_.Trace2, info_.Delay, info_.InclRefAndExceptionPeaks, massRanges2_);
}

// Uses the detector type as Load left it, including the type 1 set when an older trace number was
// shifted.
Data::Business::Device QualitativePeakDetection::Instrument() const noexcept {
  return TypeConverters::ToDevice(static_cast<Facade::Constants::VirtualDeviceTypes>(info_.DetectorType));
}

namespace {

// Keeps no values of its own: each call reads the detection object, so a later Load shows through.
// It holds a plain reference and must not be used after that object is gone.
class DetectionMorvikView final : public Data::Interfaces::IMorvikRawSettingsAccess {
 public:
  explicit DetectionMorvikView(const QualitativePeakDetection& d) : d_(d) {}
  bool ConstrainPeak() const override { return d_.Info().ConstrainPeak; }
  double ExpectedPeakWidth() const override { return d_.Info().PeakWidth; }
  double PeakHeightPercent() const override { return d_.Info().PeakHeightPercentage; }
  double SignalToNoiseThreshold() const override { return d_.Info().SNThreshold; }
  double TailingFactor() const override { return d_.Info().TailingFactor; }
  bool ValleyDetection() const override { return d_.Info().ValleyDetection; }
  double ValleyThreshold() const override { return d_.Info().ValleyThreshold; }
  double ValleyDepth() const override { return d_.Info().ValleyDepth; }
  // The same flag feeds the other view, so one stored choice decides the noise calculation for
  // both.
  bool CalculateNoiseAsRms() const override { return d_.Info().RMSDetection; }
  double PeakSignalToNoiseRatioCutoff() const override { return d_.Info().PeakSNRCutoff; }
  // Goes through the detection object and not info_, since this limit and the two values below
  // belong to the processing options.
  double BaselineNoiseLimit() const override { return d_.BaselineNoiseLimit(); }
  std::int32_t MinScansInBaseline() const override { return d_.MinScansInBaseline(); }
  double BaselineNoiseRejectionFactor() const override { return d_.BaselineNoiseRejectionFactor(); }
  double BackgroundUpdateRate() const override { return d_.Info().BkgUpdateRate; }
  double BaseSignalToNoiseRatio() const override { return d_.Info().BaseSNR; }
  double PercentLargestPeak() const override { return d_.Info().PercentLargestPeak; }
  bool FilterByRelativePeakHeight() const override { return d_.FilterByRelativePeakHeight(); }

 private:
  const QualitativePeakDetection& d_;
};

// Works like the view above, but takes peak constraint, height percentage and tailing from
// separate TEVIS fields. Below revision 35 these are false, 5.0 and 1.0, whatever the similarly
// named fields of the other view hold.
class DetectionTevisView final : public Data::Interfaces::ITevisSettingsAccess {
 public:
  explicit DetectionTevisView(const QualitativePeakDetection& d) : d_(d) {}
  std::int32_t BaselineWindow() const override { return d_.Info().BaselineWindow; }
  std::int32_t AreaNoiseFactor() const override { return d_.Info().AreaNoiseFactor; }
  std::int32_t PeakNoiseFactor() const override { return d_.Info().PeakNoiseFactor; }
  bool ConstrainPeakWidth() const override { return d_.Info().TEVISConstrainPeak; }
  double PeakHeightPercentage() const override { return d_.Info().TEVISPeakHeightPercentage; }
  double TailingFactor() const override { return d_.Info().TEVISTailingFactor; }
  std::int32_t MinimumPeakWidth() const override { return d_.Info().MinPeakWidth; }
  std::int32_t MultipletResolution() const override { return d_.Info().MultipletResolution; }
  std::int32_t AreaScanWindow() const override { return d_.Info().AreaScanWindow; }
  std::int32_t AreaTailExtension() const override { return d_.Info().AreaTailExtension; }
  bool CalculateNoiseAsRms() const override { return d_.Info().RMSDetection; }
  // Cast without a check, so an unknown stored number comes through; files below revision 35 give
  // 0.
  Data::TevisNoiseType NoiseMethod() const override { return static_cast<Data::TevisNoiseType>(d_.Info().NoiseType); }

 private:
  const QualitativePeakDetection& d_;
};

}  // namespace

// The shared pointer owns only the small view. Holding it does not keep this detection object
// alive.
std::shared_ptr<const Data::Interfaces::IMorvikRawSettingsAccess> QualitativePeakDetection::MorvikSettings() const {
  return std::make_shared<DetectionMorvikView>(*this);
}

// Each call makes a new view, so two results are different objects that read the same settings;
// the lifetime rule of MorvikSettings applies here too.
std::shared_ptr<const Data::Interfaces::ITevisSettingsAccess> QualitativePeakDetection::TevisSettings() const {
  return std::make_shared<DetectionTevisView>(*this);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
