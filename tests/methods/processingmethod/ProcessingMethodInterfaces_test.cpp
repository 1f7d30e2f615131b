// A processing method read only through its access interfaces, as a caller outside the reader
// sees it: the factory, the file access and every record behind it. The factory and the readers
// of the scan events the records embed are bound through the library's one registration call
// (capi/RegisterLibrary.h), as every C++ caller binds them; it stands above this layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "data/files/IProcessingMethodFileAccess.h"
#include "data/files/ProcessingMethodReaderFactory.h"
#include "data/settings/PeakLocation.h"
#include "capi/RegisterLibrary.h"
#include "tests/support/ProcessingMethodFileBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Access = Corvane::Data::Interfaces::IProcessingMethodFileAccess;
namespace Data = Corvane::Data;

// Turns an enumeration value into a double, so that enumerations, counts and flags fit the same
// table column. It goes through int32, which a double holds exactly, so unknown and negative
// numbers such as 99 or -3 survive unchanged.
template <typename E>
double N(E value) {
  return static_cast<double>(static_cast<std::int32_t>(value));
}

// Tests build a file from Method, open it through the factory and look at it through the
// interfaces. Registration runs before each test and must come before the first factory call.
class ProcessingMethodInterfacesTest : public ::testing::Test {
 protected:
  void SetUp() override { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  // Distinct stored values for every record; the builder's own defaults fill the rest.
  static ProcessingMethodFileBuilder Method() {
    // The revision is left at the builder's default. As in the other fixtures, pairs give a byte
    // offset and its value, and a pair appended later overrides an earlier one.
    ProcessingMethodFileBuilder b;
    b.optionInts = {{0, 2}, {48, 16}};
    b.optionDoubles = {{40, 12.5}, {64, 0.1}};
    b.dilutionLevels = {{1.5, 20.0, "low"}};
    b.dilutionFactors = {{2.0, "target"}};
    // Offset 0, which holds the flag for unknown analysis, is left out here and expected back as
    // 0, next to neighbours that are set to 1.
    b.reportInts = {{4, 1}, {108, 1}, {112, 1}};
    // These are mainly enumeration and count fields: 4 is the number of masses required, 40 and
    // 188 the peak limits, 176 the trace operator, 224 the algorithm, 228 the noise method, 280
    // the mass precision and 296 the tolerance unit.
    b.detectionInts = {{4, 3}, {40, 1}, {176, 2}, {188, 1}, {224, 2}, {228, 1}, {280, 4}, {296, 1}};
    b.detectionDoubles = {{192, 12.0}, {288, 12.0}, {320, 4.5}};
    b.detectionRanges = {{150.0, 151.0}};
    b.detectionEvents = {{29, 1, 2.5, 1.0, 0}};
    b.searchList = {"nist", "wiley"};
    b.libraryInts = {{12, 250}, {64, 123}};
    b.constraintInts = {{8, 500}};
    b.individualConstraints = {{u"Cl", 1, 2}};
    b.ionConstraints = {{{1, 91, 10, 90}}};
    b.sampleReports = {"per sample"};
    b.programs = {"export"};
    b.summaryReports = {"summary"};
    PmdComponentFixture c;
    // Some stored numbers are translated on the way out. The curve stored as 7 is expected as 4,
    // the origin stored as 1 as 2, and the device stored as 4 as 3. Others, such as the locate
    // method at 40 and the weighting at 144, come back with the same number.
    c.ints = {{40, 2},  {136, 7}, {140, 1}, {144, 2}, {148, 1}, {168, 2}, {176, 1},
              {240, 1}, {256, 4}, {444, 1}, {448, 1}, {504, 1}, {568, 1}, {216, 70}};
    c.doubles = {{0, 2.25}, {8, 30.0}, {272, 0.75}, {336, 1.5}};
    c.massRanges = {{194.0, 195.0}};
    // Two ranges here against one above, so a second trace that took the first trace's ranges
    // would be noticed.
    c.massRanges2 = {{1.0, 2.0}, {3.0, 4.0}};
    PmdLevelFixture level;
    level.baseAmount = 10.0, level.testPercent = 5.0, level.name = "L1";
    level.replicates = {{10.0, 0.5, 0.25, true, "a.raw"}};
    c.calibrationLevels = {level};
    // The second QC level makes index 1 valid for the row that reads the level's deviation.
    c.qcLevels = {level, level};
    c.massIntensity = {{194.1, 1000.0}};
    c.ionRatioTests = {{138.0, 20.0, 30.0}};
    b.components = {c};
    return b;
  }
};

// Each row: one value of one record, reached from the file access through the interfaces alone.
TEST_F(ProcessingMethodInterfacesTest, EveryRecordReadsWhatTheBuilderWrote) {
  const TempFile file(Method().Build(), ".pmd");
  // The variable has the interface type, so the rows below cannot reach the concrete class by
  // accident.
  const std::shared_ptr<Access> access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
  ASSERT_TRUE(access);
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  // These sizes are asserted before the tables run, because many rows index element 0 with no
  // check of their own.
  ASSERT_EQ(access->Components().size(), 1u);
  ASSERT_EQ(access->SampleReports().size(), 1u);
  ASSERT_EQ(access->Programs().size(), 1u);
  ASSERT_EQ(access->SummaryReports().size(), 1u);

  // The getter is a plain function pointer, so a row's lambda cannot capture and has to start from
  // the access object it is given. Flags, counts and enumeration numbers are converted to double
  // to share this one type, and the label names the failing row.
  struct Number { const char* what; double (*get)(const Access&); double expected; };
  // Values that Method does not set, such as the enhancement window 7.5, the purity coverage 81.5
  // and the view type 3, come from the builder's defaults. Changing a default there means changing
  // its row here.
  const Number numbers[] = {
      {"options calibration type", [](const Access& a) { return double(a.MethodOptions().CalibrationType()); }, 2},
      {"options search window", [](const Access& a) { return a.MethodOptions().SearchWindow(); }, 12.5},
      {"dilution level amount",
       [](const Access& a) { return a.MethodOptions().GetDilutionLevels().at(0)->TestPercent(); }, 20.0},
      {"dilution factor amount",
       [](const Access& a) { return a.MethodOptions().GetDilutionFactors().at(0)->BaseAmount(); }, 2.0},
      {"report component unknown", [](const Access& a) { return double(a.StandardReport().ComponentUnknown()); }, 1},
      {"report analysis unknown", [](const Access& a) { return double(a.StandardReport().AnalysisUnknown()); }, 0},
      {"report survey", [](const Access& a) { return double(a.StandardReport().Survey()); }, 1},
      {"report chromatogram layout", [](const Access& a) { return N(a.StandardReport().ChroAnalysisReport()); }, 1},
      {"detection algorithm", [](const Access& a) { return N(a.PeakDetection().PeakDetectionAlgorithm()); }, 2},
      {"detection mass precision", [](const Access& a) { return double(a.PeakDetection().MassPrecision()); }, 4},
      {"detection tolerance units", [](const Access& a) { return N(a.PeakDetection().ToleranceUnits()); }, 1},
      {"detection options linked",
       [](const Access& a) { return double(a.PeakDetection().Options()->CalibrationType()); }, 2},
      {"detection events", [](const Access& a) { return double(a.PeakDetection().IntegratorEvents().size()); }, 1},
      {"detection trace operator",
       [](const Access& a) { return N(a.PeakDetection().ChromatogramSettings().TraceOperator()); }, 2},
      {"detection trace ranges",
       [](const Access& a) {
         // The settings object is made for this call, so its list has to be read within the same
         // expression, while the returned pointer still keeps it alive.
         return double(a.PeakDetection().ChromatogramSettings().ChroSettings()->MassRanges().size());
       },
       1},
      {"detection manual noise",
       [](const Access& a) { return a.PeakDetection().ManualNoise().ManualNoiseRtRange().High(); }, 4.5},
      {"detection masses required",
       [](const Access& a) { return double(a.PeakDetection().MaximizingMasses().MassRequired()); }, 3},
      {"detection limit by", [](const Access& a) { return N(a.PeakDetection().LimitPeakSettings().LimitPeaks()); }, 1},
      {"detection percent of", [](const Access& a) { return N(a.PeakDetection().LimitPeakSettings().PeakPercent()); },
       1},
      {"detection number of peaks",
       [](const Access& a) { return a.PeakDetection().LimitPeakSettings().NumberOfPeaks(); }, 12.0},
      {"detection noise method", [](const Access& a) { return N(a.PeakDetection().TevisSettings()->NoiseMethod()); },
       1},
      {"detection noise limit",
       [](const Access& a) { return a.PeakDetection().MorvikSettings()->BaselineNoiseLimit(); }, 0.1},
      {"enhancement enabled", [](const Access& a) { return double(a.SpectrumEnhancement().Enabled()); }, 1},
      {"enhancement window", [](const Access& a) { return a.SpectrumEnhancement().RefineWindowSize(); }, 7.5},
      {"enhancement noise", [](const Access& a) { return double(a.SpectrumEnhancement().RefineNoiseThreshold()); }, 4},
      {"library molecular weight", [](const Access& a) { return double(a.LibrarySearch().MolecularWeight()); }, 250},
      {"library list", [](const Access& a) { return double(a.LibrarySearch().SearchList().size()); }, 2},
      {"library defect", [](const Access& a) { return double(a.LibrarySearch().DefectAtMass2()); }, 123},
      {"constraints weight",
       [](const Access& a) { return double(a.LibrarySearchConstraints().MaximumMolecularWeight()); }, 500},
      {"constraint value",
       [](const Access& a) { return double(a.LibrarySearchConstraints().IndivdualConstraints().at(0)->Value()); }, 2},
      {"ion constraint to",
       [](const Access& a) { return double(a.LibrarySearchConstraints().IonConstraints().at(0)->To()); }, 90},
      {"sample report qcs", [](const Access& a) { return double(a.SampleReports()[0]->Qcs()); }, 1},
      {"sample report standards", [](const Access& a) { return double(a.SampleReports()[0]->Standards()); }, 0},
      {"sample report type", [](const Access& a) { return N(a.SampleReports()[0]->SaveAsType()); }, 3},
      {"program synchronize", [](const Access& a) { return double(a.Programs()[0]->Synchronize()); }, 1},
      {"program action", [](const Access& a) { return double(a.Programs()[0]->Action()); }, 2},
      {"summary report type", [](const Access& a) { return N(a.SummaryReports()[0]->SaveAsType()); }, 4},
      {"display rotated", [](const Access& a) { return double(a.PeakDisplayOptions().LabelRotated()); }, 1},
      {"display area", [](const Access& a) { return double(a.PeakDisplayOptions().LabelWithArea()); }, 0},
      {"display width", [](const Access& a) { return a.PeakDisplayOptions().ExcessWidth(); }, 0.25},
      {"purity coverage", [](const Access& a) { return a.PeakPuritySettings().DesiredPeakCoverage(); }, 81.5},
      {"purity high end", [](const Access& a) { return a.PeakPuritySettings().MaximumWavelength(); }, 700.0},
      {"component search window", [](const Access& a) { return a.Components()[0]->SearchWindow(); }, 0.5},
      {"component expected time", [](const Access& a) { return a.Components()[0]->UserEnteredRT(); }, 2.25},
      {"component algorithm", [](const Access& a) { return N(a.Components()[0]->PeakDetectionAlgorithm()); }, 1},
      {"component locate method", [](const Access& a) { return N(a.Components()[0]->LocateMethod()); }, 2},
      {"component curve", [](const Access& a) { return N(a.Components()[0]->CalibrationCurve()); }, 4},
      {"component origin", [](const Access& a) { return N(a.Components()[0]->Origin()); }, 2},
      {"component weighting", [](const Access& a) { return N(a.Components()[0]->Weighting()); }, 2},
      {"component response", [](const Access& a) { return N(a.Components()[0]->Response()); }, 1},
      {"component trace operator", [](const Access& a) { return N(a.Components()[0]->TraceOperator()); }, 1},
      {"component instrument", [](const Access& a) { return N(a.Components()[0]->Instrument()); }, 3},
      {"component first trace", [](const Access& a) { return N(a.Components()[0]->ChroSettings()->Trace()); }, 2},
      {"component second ranges",
       [](const Access& a) { return double(a.Components()[0]->ChroSettings2()->MassRanges().size()); }, 2},
      {"component noise method", [](const Access& a) { return N(a.Components()[0]->TevisSettings()->NoiseMethod()); },
       1},
      {"component purity", [](const Access& a) { return double(a.Components()[0]->EnableDetection()); }, 1},
      {"component resolution", [](const Access& a) { return a.Components()[0]->ResolutionThreshold(); }, 1.5},
      {"component r squared", [](const Access& a) { return a.Components()[0]->RSquaredThreshold(); }, 0.75},
      {"component manual noise", [](const Access& a) { return double(a.Components()[0]->UseManualNoiseRegion()); }, 1},
      {"component reference mass", [](const Access& a) { return a.Components()[0]->SpecPoints().at(0).Mass(); }, 194.1},
      {"component location window",
       [](const Access& a) {
         // Binding the component to the narrower interface shows that it can serve directly as
         // peak-location settings. The result must match the search window read from the component
         // itself.
         const Data::Interfaces::IPeakLocationSettingsAccess& location = *a.Components()[0];
         return location.SearchWindow();
       },
       0.5},
      {"component find threshold",
       [](const Access& a) { return double(a.Components()[0]->FindSettings().ForwardThreshold()); }, 70},
      {"component find spectrum",
       [](const Access& a) { return a.Components()[0]->FindSettings().SpecPoints().at(0).Intensity(); }, 1000.0},
      {"ion ratio method", [](const Access& a) { return N(a.Components()[0]->IonRatioConfirmation().Method()); }, 3},
      {"ion ratio window", [](const Access& a) { return N(a.Components()[0]->IonRatioConfirmation().WindowType()); },
       1},
      {"ion ratio test mass",
       [](const Access& a) {
         return a.Components()[0]->IonRatioConfirmation().IonRatioConfirmationTests().at(0)->MZ();
       },
       138.0},
      {"calibration level amount",
       [](const Access& a) { return a.Components()[0]->CalibrationLevels().at(0)->BaseAmount(); }, 10.0},
      {"replicate area ratio",
       [](const Access& a) { return a.Components()[0]->CalibrationLevels().at(0)->Replicates().at(0)->AreaRatio(); },
       0.25},
      {"qc level deviation", [](const Access& a) { return a.Components()[0]->QcLevels().at(1)->TestPercent(); }, 5.0},
      {"view type", [](const Access& a) { return double(a.ViewType()); }, 3},
  };
  // These are expectations rather than assertions, so a single run reports each row that is wrong.
  for (const Number& row : numbers) EXPECT_DOUBLE_EQ(row.get(*access), row.expected) << row.what;

  // The getter returns a string by value, so the text stays valid after temporary objects inside
  // the lambda are gone.
  struct Text { const char* what; std::string (*get)(const Access&); const char* expected; };
  // The program is set up under the name export, while its parameters are expected as --export,
  // the form that the builder writes. Texts such as caffeine, ng/mL and sample.raw are builder
  // defaults as well.
  const Text texts[] = {
      {"dilution level name", [](const Access& a) { return a.MethodOptions().GetDilutionLevels().at(0)->LevelName(); },
       "low"},
      {"dilution factor name",
       [](const Access& a) { return a.MethodOptions().GetDilutionFactors().at(0)->TargetComponentName(); }, "target"},
      {"detection name", [](const Access& a) { return a.PeakDetection().ComponentName(); }, "method"},
      {"library", [](const Access& a) { return a.LibrarySearch().UserLibrary(); }, "mine"},
      {"constraint element",
       [](const Access& a) { return a.LibrarySearchConstraints().IndivdualConstraints().at(0)->Element(); }, "Cl"},
      {"name fragment", [](const Access& a) { return a.LibrarySearchConstraints().NameFragment(); }, "frag"},
      {"sample report", [](const Access& a) { return a.SampleReports()[0]->ReportName(); }, "per sample"},
      {"program parameters", [](const Access& a) { return a.Programs()[0]->Parameters(); }, "--export"},
      {"summary report", [](const Access& a) { return a.SummaryReports()[0]->ReportName(); }, "summary"},
      {"component", [](const Access& a) { return a.Components()[0]->Name(); }, "caffeine"},
      {"component units", [](const Access& a) { return a.Components()[0]->Units(); }, "ng/mL"},
      {"calibration level", [](const Access& a) { return a.Components()[0]->CalibrationLevels().at(0)->Name(); }, "L1"},
      {"replicate file",
       [](const Access& a) { return a.Components()[0]->CalibrationLevels().at(0)->Replicates().at(0)->File(); },
       "a.raw"},
      {"raw file", [](const Access& a) { return a.RawFileName(); }, "sample.raw"},
  };
  for (const Text& row : texts) EXPECT_EQ(row.get(*access), row.expected) << row.what;

  // Mass options set through the file access change the peak-detection record.
  Data::Business::MassOptions options;
  // The new values differ from the loaded tolerance 12.0, precision 4 and unit number 1, so a
  // setter that did nothing would fail the checks below.
  options.SetTolerance(5.0);
  options.SetPrecision(3);
  options.SetToleranceUnits(Data::ToleranceUnits::amu);
  access->SetMassOptions(options);
  EXPECT_EQ(access->PeakDetection().MassPrecision(), 3);
  EXPECT_EQ(access->PeakDetection().ToleranceUnits(), Data::ToleranceUnits::amu);
  // The getter answers from the changed record, so mass options read after the set agree with it.
  EXPECT_DOUBLE_EQ(access->MassOptions().Tolerance(), 5.0);
}

// A component copied through its interfaces into the peak-location and chromatogram records:
// the records hold the component's values in objects of their own.
TEST_F(ProcessingMethodInterfacesTest, AComponentCopiesIntoThePeakSettingsRecords) {
  const TempFile file(Method().Build(), ".pmd");
  const std::shared_ptr<Access> access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
  // The null test comes first, so a failed factory call ends the test here instead of being
  // dereferenced.
  ASSERT_TRUE(access && access->IsOpen());
  ASSERT_EQ(access->Components().size(), 1u);
  // The reference points into the access object, which has to outlive both records built from it
  // below.
  const Data::Interfaces::IZandrelComponentAccess& component = *access->Components()[0];

  // The record is built from the interface pointer alone. Search window, expected time and find
  // settings are gathered into one object here, though the last of these is reached through a
  // settings object of its own.
  const Data::Business::PeakLocationSettings location(&component);
  EXPECT_DOUBLE_EQ(location.SearchWindow(), 0.5);
  EXPECT_DOUBLE_EQ(location.UserEnteredRT(), 2.25);
  // Fields that have no chosen value in Method are compared with the component itself, so these
  // checks hold whatever the builder's defaults are.
  EXPECT_EQ(location.LocateMethod(), component.LocateMethod());
  EXPECT_EQ(location.AdjustExpectedRT(), component.AdjustExpectedRT());
  EXPECT_DOUBLE_EQ(location.SignalToNoiseThreshold(), component.SignalToNoiseThreshold());
  EXPECT_DOUBLE_EQ(location.BaselineAndNoiseWindow(), component.BaselineAndNoiseWindow());
  EXPECT_EQ(location.FindSettings().ForwardThreshold(), 70);
  EXPECT_EQ(location.FindSettings().SpecPoints(), component.SpecPoints());
  // The size check keeps the comparison above from passing on two empty lists.
  EXPECT_EQ(location.FindSettings().SpecPoints().size(), 1u);

  const Data::Business::PeakChromatogramSettings chromatogram(&component);
  EXPECT_EQ(chromatogram.Filter(), component.Filter());
  EXPECT_EQ(chromatogram.Instrument(), component.Instrument());
  EXPECT_EQ(chromatogram.TraceOperator(), component.TraceOperator());
  EXPECT_EQ(chromatogram.InstrumentIndex(), 1);
  // Both settings pointers are checked before the lines below dereference them.
  ASSERT_TRUE(chromatogram.ChroSettings() && chromatogram.ChroSettings2());
  EXPECT_EQ(N(chromatogram.ChroSettings()->Trace()), 2);
  EXPECT_EQ(chromatogram.ChroSettings()->MassRanges().size(), 1u);
  // The counts differ, one range for the first trace and two for the second, so swapped or shared
  // settings would show.
  EXPECT_EQ(chromatogram.ChroSettings2()->MassRanges().size(), 2u);
  EXPECT_DOUBLE_EQ(chromatogram.ChroSettings2()->MassRanges().at(1)->High(), 4.0);
}

// Enumeration-typed settings give their members, and a stored number that no member has comes
// through as that number.
TEST_F(ProcessingMethodInterfacesTest, EnumerationSettingsKeepTheStoredNumber) {
  using Component = Data::Interfaces::IZandrelComponentAccess;
  using Detection = Data::Interfaces::IQualitativePeakDetectionAccess;
  // The stored number is also the expected one, so a row needs no separate result.
  struct ComponentCase { std::size_t offset; std::int32_t stored; double (*get)(const Component&); };
  // Offsets 444 and 240 have two rows, some with numbers no member has, and the negative rows show
  // that the sign is kept. The component's device number has no row because unknown devices do not
  // keep their number: they become Other, as the last test shows.
  const ComponentCase components[] = {
      {444, 3, [](const Component& c) { return N(c.PeakDetectionAlgorithm()); }},
      {444, 9, [](const Component& c) { return N(c.PeakDetectionAlgorithm()); }},
      {240, 0, [](const Component& c) { return N(c.IonRatioConfirmation().WindowType()); }},
      {240, 7, [](const Component& c) { return N(c.IonRatioConfirmation().WindowType()); }},
      {148, -2, [](const Component& c) { return N(c.Response()); }},
      {144, 77, [](const Component& c) { return N(c.Weighting()); }},
      {40, 99, [](const Component& c) { return N(c.LocateMethod()); }},
      {176, 42, [](const Component& c) { return N(c.TraceOperator()); }},
      {448, -3, [](const Component& c) { return N(c.TevisSettings()->NoiseMethod()); }},
  };
  // Same shape as the component rows, but the offsets count from the start of the peak-detection
  // record. Offset 40 there is the peak percentage, while in a component it is the locate method.
  struct DetectionCase { std::size_t offset; std::int32_t stored; double (*get)(const Detection&); };
  const DetectionCase detections[] = {
      {224, 11, [](const Detection& d) { return N(d.PeakDetectionAlgorithm()); }},
      {188, 5, [](const Detection& d) { return N(d.LimitPeakSettings().LimitPeaks()); }},
      {40, 6, [](const Detection& d) { return N(d.LimitPeakSettings().PeakPercent()); }},
      {176, -1, [](const Detection& d) { return N(d.ChromatogramSettings().TraceOperator()); }},
      {228, 8, [](const Detection& d) { return N(d.TevisSettings()->NoiseMethod()); }},
  };
  // Each row needs a file of its own, since rows that share an offset would overwrite one another
  // in a common one.
  for (const ComponentCase& k : components) {
    auto b = Method();
    // Method already stores a value at this offset and the appended pair replaces it: for the
    // first row, 1 at offset 444 becomes 3.
    b.components[0].ints.emplace_back(k.offset, k.stored);
    const TempFile file(b.Build(), ".pmd");
    const auto access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
    ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
    // Comparing a double with an int32 is exact here, because a double holds every int32 value.
    EXPECT_EQ(k.get(*access->Components().at(0)), k.stored) << "component offset " << k.offset;
  }
  for (const DetectionCase& k : detections) {
    auto b = Method();
    // The detection offsets used here are set in Method too, so this append is again an override
    // and not a first value.
    b.detectionInts.emplace_back(k.offset, k.stored);
    const TempFile file(b.Build(), ".pmd");
    const auto access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
    ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
    EXPECT_EQ(k.get(access->PeakDetection()), k.stored) << "detection offset " << k.offset;
  }

  // The members themselves, as the method above stores them.
  const TempFile file(Method().Build(), ".pmd");
  const auto access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  const Component& c = *access->Components().at(0);
  // Offset 444 holds 1 in the component and offset 224 holds 2 in the detection record. They give
  // TEVIS here and Aldane further down, so a mix-up of the two records would be seen.
  EXPECT_EQ(c.PeakDetectionAlgorithm(), Data::PeakDetector::TEVIS);
  EXPECT_EQ(c.IonRatioConfirmation().Method(), Data::IonRatioMethod::Manual);
  EXPECT_EQ(c.IonRatioConfirmation().WindowType(), Data::ZandrelIonRatioWindowType::Absolute);
  EXPECT_EQ(c.Response(), Data::ResponseIndex::Height);
  EXPECT_EQ(c.TevisSettings()->NoiseMethod(), Data::TevisNoiseType::Repetitive);
  EXPECT_EQ(access->PeakDetection().PeakDetectionAlgorithm(), Data::PeakDetector::Aldane);
  EXPECT_EQ(access->PeakDetection().LimitPeakSettings().LimitPeaks(), Data::LimitPeaks::ByHeight);
  EXPECT_EQ(access->StandardReport().ChroAnalysisReport(), Data::ChroAnalysisReport::UserDefault);
  EXPECT_EQ(access->SummaryReports().at(0)->SaveAsType(), Data::ReportTemplateType::Pdf);
}

// The values built from two stored fields keep them as stored (a range is never reordered), and
// both records name their detector from the same stored device numbers: a PDA and a UV detector
// are numbered the other way round from the public device types, and an unknown one is Other.
TEST_F(ProcessingMethodInterfacesTest, DerivedValuesComeFromTheirOwnFields) {
  auto b = Method();
  // Both ranges run downwards: the retention-time window from 9.0 to 1.0 at offsets 208 and 216,
  // and the noise intensity from 7.0 to 3.0 at 336 and 344. Sorting the ends or taking a minimum
  // would swap them and fail the checks below.
  b.detectionDoubles.insert(b.detectionDoubles.end(), {{160, 0.75}, {208, 9.0}, {216, 1.0}, {336, 7.0}, {344, 3.0}});
  // The first trace number, 44, matches no kind and must survive as a number, while the second, 2,
  // has to become BasePeak. The 1 at offset 300 is the reference flag that both traces share.
  b.detectionInts.insert(b.detectionInts.end(), {{168, 44}, {172, 2}, {300, 1}});
  // Assignment replaces the range from Method, so the reversed pair is the one range of the first
  // trace.
  b.detectionRanges = {{151.0, 150.0}};
  b.detectionRanges2 = {{300.0, 301.0}, {302.0, 303.0}};
  b.components[0].doubles.emplace_back(264, 0.5);
  // In the component record the second trace kind is at 172 and the reference flag at 564. The
  // stored 3 is expected as Fragment.
  b.components[0].ints.insert(b.components[0].ints.end(), {{172, 3}, {564, 1}});
  const TempFile file(b.Build(), ".pmd");
  const auto access = Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();

  const auto& d = access->PeakDetection();
  EXPECT_DOUBLE_EQ(d.RetentionTimeWindow().Low(), 9.0);
  EXPECT_DOUBLE_EQ(d.RetentionTimeWindow().High(), 1.0);
  EXPECT_DOUBLE_EQ(d.ManualNoise().ManualNoiseIntensityRange().Low(), 7.0);
  EXPECT_DOUBLE_EQ(d.ManualNoise().ManualNoiseIntensityRange().High(), 3.0);
  const auto& chromatogram = d.ChromatogramSettings();
  EXPECT_EQ(chromatogram.Filter(), d.FilterString());
  // Both pointers are kept in variables, because the checks below need the same two objects
  // throughout.
  const auto first = chromatogram.ChroSettings();
  const auto second = chromatogram.ChroSettings2();
  EXPECT_EQ(static_cast<std::int32_t>(first->Trace()), 44);  // no trace kind has that number
  EXPECT_EQ(second->Trace(), Data::Business::TraceType::BasePeak);
  // Delay, reference flag and filter are stored once for the record but must appear in both trace
  // objects, so the same three checks run on the pair.
  for (const auto& trace : {first, second}) {
    EXPECT_DOUBLE_EQ(trace->DelayInMin(), 0.75);
    EXPECT_TRUE(trace->IncludeReference());
    EXPECT_EQ(trace->Filter(), d.FilterString());
  }
  ASSERT_EQ(first->MassRanges().size(), 1u);
  EXPECT_DOUBLE_EQ(first->MassRanges()[0]->Low(), 151.0);
  // The range keeps 151.0 as its low end and 150.0 as its high end, although that is upside down.
  EXPECT_DOUBLE_EQ(first->MassRanges()[0]->High(), 150.0);
  ASSERT_EQ(second->MassRanges().size(), 2u);
  EXPECT_DOUBLE_EQ(second->MassRanges()[1]->Low(), 302.0);
  // The first object is still held, so the new one cannot reuse its address and the pointer
  // comparison is sound. Callers must not compare these settings by identity or expect a change in
  // one to reach the record.
  EXPECT_NE(chromatogram.ChroSettings(), first);  // made anew on every call

  const auto& c = *access->Components().at(0);
  // The component builds its trace settings from its own offsets, and the delay 0.5 below differs
  // from the 0.75 of the detection record, so values cannot have leaked between the two.
  EXPECT_EQ(c.ChroSettings2()->Trace(), Data::Business::TraceType::Fragment);
  EXPECT_DOUBLE_EQ(c.ChroSettings()->DelayInMin(), 0.5);
  EXPECT_TRUE(c.ChroSettings2()->IncludeReference());
  EXPECT_EQ(c.ChroSettings()->Filter(), c.Filter());
  EXPECT_DOUBLE_EQ(c.ChroSettings()->MassRanges().at(0)->Low(), 194.0);
  EXPECT_DOUBLE_EQ(c.ChroSettings2()->MassRanges().at(1)->High(), 4.0);

  using Device = Data::Business::Device;
  // Stored 3 is Pda and 4 is UV. Numbers above 4 and the negative one end as Other, so the result
  // gives no way back to the number that was stored.
  const std::pair<std::int32_t, Device> devices[] = {
      {0, Device::MS}, {1, Device::MSAnalog}, {2, Device::Analog}, {3, Device::Pda},
      {4, Device::UV}, {5, Device::Other},    {-1, Device::Other}, {9, Device::Other},
  };
  // The device number is written into both records of one file, so the two conversions are held to
  // the same table.
  for (const auto& [stored, expected] : devices) {
    auto m = Method();
    m.detectionInts.emplace_back(180, stored);
    // Method stores 4 at this offset, so the appended pair has to win for the other rows to pass.
    // With 4 itself, both records must answer UV.
    m.components[0].ints.emplace_back(256, stored);
    const TempFile f(m.Build(), ".pmd");
    const auto a = Data::Business::ProcessingMethodReaderFactory::ReadFile(f.Path());
    ASSERT_TRUE(a->IsOpen()) << a->FileError().ErrorMessage();
    EXPECT_EQ(a->PeakDetection().ChromatogramSettings().Instrument(), expected) << "detection device " << stored;
    EXPECT_EQ(a->Components().at(0)->Instrument(), expected) << "component device " << stored;
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
