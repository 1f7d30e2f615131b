// Processing-method files read whole: every record of every revision, damaged files and the
// factory. The records embed scan events, whose readers sit in the scans layer beside this one;
// the library's one registration call (capi/RegisterLibrary.h) puts them in place, as every
// C++ caller does, and stands above this layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "container/io/MemoryArrayReader.h"
#include "data/files/ProcessingMethodReaderFactory.h"
#include "data/settings/IntegrationSettings.h"
#include "capi/RegisterLibrary.h"
#include "methods/processingmethod/ProcessingMethodFileLoader.h"
#include "tests/support/ProcessingMethodFileBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Mirevo::StructWrappers::ProcessingMethodFileAccess;
using Corvane::Mirevo::StructWrappers::ProcessingMethodFileLoader;

// Registration runs before each test, so repeated calls in one process must do no harm. Tests
// start from Full, change the fields they care about, and pass the built bytes to Load.
class ProcessingMethodFileTest : public ::testing::Test {
 protected:
  void SetUp() override { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  // Gives the same logical content for whichever revision is asked for; the builder lays it out.
  // The number pairs are a byte offset in a fixed record and the value put there, and a later pair
  // for the same offset wins, so tests can append overrides. The values mostly differ from what
  // older revisions answer by default, which makes a field read from the wrong layout show up.
  static ProcessingMethodFileBuilder Full(int revision) {
    ProcessingMethodFileBuilder b;
    b.revision = revision;
    b.optionInts = {{0, 2}, {48, 16}, {92, 1}, {100, 9}};
    b.optionDoubles = {{40, 12.5}, {64, 0.1}, {80, 3.5}};
    b.dilutionLevels = {{1.5, 20.0, "low"}, {9.0, 5.0, "high"}};
    b.dilutionFactors = {{2.0, "target"}};
    b.reportInts = {{0, 1}, {104, 1}, {108, 1}, {116, 1}};
    b.reportChroAnalysisWord = 0;  // so that the word and offset 108 tell apart
    b.detectionInts = {{44, 0}, {168, 3}, {180, 0}, {280, 4}, {296, 7}};
    b.detectionDoubles = {{56, 2.5}, {160, 0.75}, {208, 1.0}, {216, 9.0}, {288, 12.0}, {312, 0.5}, {320, 4.5}};
    b.detectionRanges = {{150.0, 151.0}};
    b.detectionRanges2 = {{300.0, 301.0}};
    b.detectionEvents = {{29, 1, 2.5, 1.0, 0}};
    b.searchList = {"nist", "wiley"};
    b.libraryInts = {{12, 250}, {64, 123}};
    b.libraryDoubles = {{80, 777.0}};
    // The second element name has a zero unit after the N and is expected back as plain N, so the
    // name ends at the first zero.
    b.individualConstraints = {{u"Cl", 1, 2}, {u"N\0x", 0, 4}};
    b.ionConstraints = {{{1, 91, 10, 90}}};
    b.constraintInts = {{0, 1}, {8, 500}};
    b.sampleReports = {"per sample"};
    b.programs = {"export"};
    b.summaryReports = {"summary", "second"};
    PmdComponentFixture c;
    // Offset 44 holds zero smoothing points, which the loader answers as 1; a stored 7 comes
    // through as 7 in the component-type test.
    c.ints = {{44, 0}, {48, 0}, {136, 7}, {140, 1}, {236, 0}};
    c.doubles = {{8, 30.0}, {192, 55.0}, {200, 66.0}};
    c.massRanges = {{194.0, 195.0}};
    PmdLevelFixture level;
    level.baseAmount = 10.0, level.name = "L1";
    level.replicates = {{10.0, 0.5, 0.25, true, "a.raw"}};
    c.calibrationLevels = {level};
    // Two QC levels against one calibration level let the size checks tell the two lists apart.
    c.qcLevels = {level, level};
    c.massIntensity = {{194.1, 1000.0}};
    c.ionRatioTests = {{138.0, 20.0, 30.0}};
    c.ionRatios = {std::string(20, 'r')};
    c.massRanges2 = {{1.0, 2.0}};
    c.events = {{21, 0, 0, 500.0, 0}};
    b.components = {c};
    return b;
  }

  // The reader is a local and the bytes are often a temporary, so the loader has to finish reading
  // inside its constructor and keep no reference to either. Bad input does not throw here: it
  // leaves IsOpen() false and the reason in Errors().
  static ProcessingMethodFileLoader Load(const std::vector<std::uint8_t>& bytes) {
    const MemoryArrayReader reader(bytes);
    return ProcessingMethodFileLoader("test.pmd", reader);
  }
};

// Each row: a revision and what its layout holds or its defaults give.
TEST_F(ProcessingMethodFileTest, EveryRevisionLayoutLoadsWhatWasWritten) {
  // The revisions stand on both sides of the layout steps checked below, such as 60 and 59, 43 and
  // 42, or 12 and 11. For the step at 25 the neighbours are 34 and 24. When a new step is added,
  // both of its sides belong in this list.
  for (int revision :
       {66, 60, 59, 56, 55, 53, 52, 51, 50, 47, 46, 43, 42, 40, 39, 38, 37, 35, 34, 24, 20, 12, 11, 10, 7, 6, 5, 1}) {
    SCOPED_TRACE(revision);
    const auto loader = Load(Full(revision).Build());
    ASSERT_TRUE(loader.IsOpen()) << loader.Errors().ErrorMessage();
    const auto& o = loader.Options();
    EXPECT_EQ(o.CalibrationType(), 2);
    EXPECT_EQ(o.MinScansInBaseline(), 16);
    // The stored 3.5 counts from revision 12 on; revision 11 answers the default 2.0 instead.
    EXPECT_DOUBLE_EQ(o.BaseNoiseRejectionFactor(), revision < 12 ? 2.0 : 3.5);
    EXPECT_EQ(o.UseAltPercentRsdCalc(), revision >= 60);
    EXPECT_EQ(o.ChromatographyType(), revision < 25 ? 1 : 0);
    // The older default 0 differs from the stored 9, so a revision below 25 that read the newer
    // field would fail here.
    EXPECT_EQ(o.LowIntensityCutoff(), revision < 25 ? 0 : 9);
    EXPECT_EQ(o.GetDilutionLevels().size(), revision < 25 ? 0u : 2u);
    if (revision >= 25) {
      EXPECT_EQ(o.GetDilutionLevels()[1]->LevelName(), "high");
      EXPECT_EQ(o.GetDilutionFactors().at(0)->TargetComponentName(), "target");
    }
    const auto& report = loader.StandardReport();
    EXPECT_TRUE(report.AnalysisUnknown());
    EXPECT_TRUE(report.OpenAccess());
    // Up to revision 10 the choice comes from a separate word, which Full sets to 0, while offset
    // 108 holds 1. The expected value therefore tells which of the two was read.
    EXPECT_EQ(static_cast<int>(report.ChroAnalysisReport()), revision > 10 ? 1 : 0);
    EXPECT_EQ(report.PrintSignatureLine(), revision > 10);

    const auto& d = loader.PeakDetection();
    EXPECT_EQ(d.ComponentName(), "method");
    EXPECT_EQ(d.Info().SmoothingPoints, 1);
    EXPECT_DOUBLE_EQ(d.Info().Delay, revision < 12 ? 0.0 : 0.75);
    // Three cases: 0 below revision 12, 11 from 12 to 24, and the stored 3 from 25 on. Revision 24
    // thus gives 11 and revision 34 gives 3.
    const std::int32_t trace = revision < 12 ? 0 : revision < 25 ? 11 : 3;
    EXPECT_EQ(d.Info().Trace1, trace);
    EXPECT_EQ(d.Info().DetectorType, revision >= 12 && revision < 25 ? 1 : 0);
    EXPECT_EQ(d.FilterByRelativePeakHeight(), revision < 25);
    EXPECT_EQ(d.MassRanges2().size(), revision < 25 ? 0u : 1u);
    EXPECT_EQ(d.MassPrecision(), revision < 43 ? 1 : 4);
    // The unit number stored at offset 296 is 7, which is no known unit, and it reads as amu.
    // Before revision 43 the answer is mmu whatever the builder was given.
    EXPECT_EQ(d.ToleranceUnits(),
              revision < 43 ? Corvane::Data::ToleranceUnits::mmu : Corvane::Data::ToleranceUnits::amu);
    EXPECT_DOUBLE_EQ(d.ManualNoiseRtRange().High(), revision < 51 ? 100.0 : 4.5);
    EXPECT_DOUBLE_EQ(d.ManualNoiseIntensityRange().Low(), revision < 53 ? 100.0 : 0.0);
    const auto events = d.IntegratorEvents();
    // This must be an assertion, since the next line indexes the list. Before revision 40 a set of
    // seven default events stands in for the single stored one.
    ASSERT_EQ(events.size(), revision < 40 ? 7u : 1u);
    EXPECT_EQ(static_cast<int>(events[0].Opcode()), revision < 40 ? 1 : 9);
    EXPECT_EQ(d.ChroSettings()->FragmentMass(), 0.0);
    // The stored noise limit is the fraction 0.1 at options offset 64, and the tolerance here is
    // 100 times that, 10.0. The value travels from the options record into the peak-detection
    // settings, so the two records must be linked before this is read.
    const Corvane::Data::Business::MorvikSettings morvik(d.MorvikSettings().get());
    EXPECT_DOUBLE_EQ(morvik.BaselineNoiseTolerance(), 10.0);  // the options' noise limit, in percent
    EXPECT_EQ(morvik.FilterByRelativePeakHeight(), revision < 25);
    EXPECT_EQ(d.TevisSettings()->MinimumPeakWidth(), revision < 35 ? 3 : 0);
    EXPECT_EQ(d.InstrumentIndex(), 1);

    EXPECT_EQ(loader.LibrarySearch().SearchList().size(), revision < 25 ? 0u : 2u);
    // The defect has three answers: 0 without a library section, the fixed 300 from revision 25 to
    // 45, and the stored 123 from 46 on. The mass on the next line follows the same steps with 0,
    // 1000 and 777.
    EXPECT_EQ(loader.LibrarySearch().DefectAtMass2(), revision < 25 ? 0 : revision < 46 ? 300 : 123);
    EXPECT_DOUBLE_EQ(loader.LibrarySearch().Mass2(), revision < 25 ? 0.0 : revision < 46 ? 1000.0 : 777.0);
    // The split keeps the indexed reads below away from revisions under 25, whose lists are empty.
    if (revision >= 25) {
      ASSERT_EQ(loader.LibraryConstraints().IndivdualConstraints().size(), 2u);
      EXPECT_EQ(loader.LibraryConstraints().IndivdualConstraints()[0]->Element(), "Cl");
      EXPECT_EQ(loader.LibraryConstraints().IndivdualConstraints()[1]->Element(), "N");
      EXPECT_EQ(loader.LibraryConstraints().IonConstraints().at(0)->MassToCharge(), 91);
      EXPECT_DOUBLE_EQ(loader.SpecEnhancementOptions().RefineWindowSize(), 7.5);
      EXPECT_EQ(loader.Programs().at(0).Parameters(), "--export");
      EXPECT_EQ(loader.SummaryReports().at(1).ReportName(), "second");
      EXPECT_EQ(loader.SampleReports().at(0).SaveAsType(), Corvane::Data::ReportTemplateType::Html);
    } else {
      EXPECT_TRUE(loader.SampleReports().empty() && loader.Programs().empty() && loader.SummaryReports().empty());
      EXPECT_DOUBLE_EQ(loader.SpecEnhancementOptions().RefineWindowSize(), 6.0);
    }
    const auto& display = loader.PeakDisplayOptions();
    EXPECT_EQ(display.LabelRotated(), revision >= 7);
    EXPECT_TRUE(display.LabelWithRetentionTime());
    EXPECT_FALSE(display.LabelWithArea());
    EXPECT_DOUBLE_EQ(display.ExcessWidth(), revision >= 7 ? 0.25 : 0.01);
    EXPECT_EQ(loader.PeakPurity().ScanThreshold(), revision >= 38 ? 7 : 3);

    ASSERT_EQ(loader.Components().size(), 1u);
    const auto& c = *loader.Components()[0];
    EXPECT_EQ(c.Name(), "caffeine");
    EXPECT_DOUBLE_EQ(c.SearchWindow(), 0.5);
    EXPECT_EQ(c.Info().SmoothingPoints, 1);
    EXPECT_EQ(c.Info().IRCMethods, 3);
    // The curve and origin are translated rather than cast: stored 7 becomes LocallyWeighted and
    // stored 1 becomes Force, although those members have other numbers.
    EXPECT_EQ(c.CalibrationCurve(), Corvane::Data::RegressionMethod::LocallyWeighted);
    EXPECT_EQ(c.Origin(), Corvane::Data::Origin::Force);
    EXPECT_EQ(c.Info().Trace2Type, revision < 25 ? 1 : 0);
    EXPECT_DOUBLE_EQ(c.HeightThresholdLimit(), revision < 25 ? 0.0 : 55.0);
    EXPECT_DOUBLE_EQ(c.AreaThresholdLimit(), revision < 25 ? 0.0 : 66.0);
    EXPECT_DOUBLE_EQ(c.Info().RSquared, revision < 25 ? 0.995 : 0.0);
    ASSERT_EQ(c.CalibrationLevels().size(), 1u);
    EXPECT_EQ(c.QcLevels().size(), 2u);
    EXPECT_EQ(c.CalibrationLevels()[0]->Replicates().at(0)->File(), "a.raw");
    EXPECT_TRUE(c.CalibrationLevels()[0]->Replicates().at(0)->ExcludeFromCalibration());
    ASSERT_EQ(c.SpecPoints().size(), 1u);
    EXPECT_DOUBLE_EQ(c.SpecPoints()[0].Intensity(), 1000.0);
    // The reference points and the find spectrum both come from the one stored pair of mass 194.1
    // and intensity 1000.
    EXPECT_DOUBLE_EQ(c.GetFindSpectrum().at(0).Mass(), 194.1);
    if (revision >= 25) {
      ASSERT_EQ(c.IonRatioConfirmationTests().size(), 1u);
      EXPECT_DOUBLE_EQ(c.IonRatioConfirmationTests()[0]->TargetRatio(), 20.0);
      EXPECT_DOUBLE_EQ(c.IonRatioConfirmationTests()[0]->WindowPercent(), 30.0);
      EXPECT_EQ(c.MassRangesInfo2().size(), 1u);
    }
    EXPECT_EQ(c.IntegratorEvents().size(), revision < 40 ? 7u : 1u);
    // The component's own precision is not what formats its filter text. From revision 43 it is 0,
    // yet the text below shows four decimals, taken from the peak-detection record's 4.
    EXPECT_EQ(c.ToleranceSettings().Precision(), revision < 43 ? 1 : 0);
    // The component's filter text takes the peak-detection record's mass precision.
    EXPECT_NE(c.Filter().find(revision < 43 ? "100.0-200.0" : "100.0000-200.0000"), std::string::npos) << c.Filter();
    EXPECT_EQ(d.FilterString(), c.FilterString());
    // Integration settings of the component take the method's noise options and its own TEVIS values.
    const Corvane::Data::Business::IntegrationSettings integration(
        c.IntegratorEvents(), *c.MorvikSettings(), *c.TevisSettings(),
        static_cast<Corvane::Data::PeakDetector>(c.Info().PeakDetectionAlgorithm));
    EXPECT_DOUBLE_EQ(integration.Morvik()->BaselineNoiseTolerance(), 10.0);
    EXPECT_EQ(integration.Morvik()->MinScansInBaseline(), 16);
    EXPECT_DOUBLE_EQ(integration.Morvik()->BackgroundUpdateRate(), 2.5);
    EXPECT_EQ(integration.Tevis()->BaselineWindow(), revision < 35 ? 40 : 0);
    EXPECT_EQ(integration.Aldane()->Count(), revision < 40 ? 7u : 1u);
    // The raw file name is stored after the components, so reading it correctly shows that the
    // records before it were consumed at their exact sizes. One wrong record length would shift
    // it.
    EXPECT_EQ(loader.RawFileName(), "sample.raw");
    EXPECT_EQ(loader.ViewType(), 3);
  }
}

TEST_F(ProcessingMethodFileTest, ComponentTypesAndTheirCalibration) {
  // The type sits at component offset 48 and decides together with the revision what happens to
  // the stored level. Type 1 keeps it at revision 47 and drops it at 46; type 4 opens at 24 but is
  // refused at 26; type 3 opens at 66 without levels.
  struct Case { int revision; std::int32_t type; bool opens; std::size_t levels; };
  for (const Case& k : {Case{47, 1, true, 1}, Case{46, 1, true, 0}, Case{24, 4, true, 1}, Case{26, 4, false, 0},
                        Case{66, 3, true, 0}}) {
    // Joins both numbers into one readable trace, so revision 47 with type 1 shows as 471.
    SCOPED_TRACE(k.revision * 10 + k.type);
    auto b = Full(k.revision);
    // This replaces the whole list from Full, so the other integer fields fall back to the
    // builder's defaults.
    b.components[0].ints = {{48, k.type}, {44, 7}};
    const auto loader = Load(b.Build());
    ASSERT_EQ(loader.IsOpen(), k.opens) << loader.Errors().ErrorMessage();
    if (!k.opens) {
      EXPECT_NE(loader.Errors().ErrorMessage().find("Method using Surrogate"), std::string::npos);
      EXPECT_NE(loader.Errors().ErrorMessage().find("section 'components'"), std::string::npos);
      EXPECT_EQ(loader.Errors().ErrorCode(), -1);
      // A refused method has no component to look at, so the checks below would index an empty
      // list.
      continue;
    }
    EXPECT_EQ(loader.Components()[0]->CalibrationLevels().size(), k.levels);
    EXPECT_EQ(loader.Components()[0]->Info().SmoothingPoints, 7);
  }
}

// Each row: a stored offset of the fixed part and the getter that answers it under its own name.
TEST_F(ProcessingMethodFileTest, GroupGettersAnswerTheirStoredFields) {
  using Component = Corvane::Mirevo::FileIoStructs::QuanComponent;
  using Detection = Corvane::Mirevo::FileIoStructs::QualitativePeakDetection;
  // A word is written as an int32 (booleans and whole numbers), any other value as a float64.
  struct ComponentCase { std::size_t offset; double value; double (*get)(const Component&); bool word = false; };
  // Captureless lambdas convert to plain function pointers, which lets one table hold getters of
  // different return types. The float64 rows have distinct values, so a getter that reads a
  // neighbouring offset fails its row.
  const ComponentCase componentFields[] = {
      {336, 1.5, [](const Component& c) { return c.ResolutionThreshold(); }},
      {344, 2.5, [](const Component& c) { return c.SymmetryPeakHeight(); }},
      {376, 3.5, [](const Component& c) { return c.PeakWidthPeakHeight(); }},
      {384, 4.5, [](const Component& c) { return c.TailingPeakHeight(); }},
      {400, 5.5, [](const Component& c) { return c.ColumnOverloadPeakHeight(); }},
      {408, 6.5, [](const Component& c) { return c.ColumnOverloadFailureThreshold(); }},
      {416, 7.5, [](const Component& c) { return c.PeakWidthsForNoiseDetection(); }},
      {424, 8.5, [](const Component& c) { return c.SignalToNoiseRatio(); }},
      {512, 9.5, [](const Component& c) { return c.DesiredPeakCoverage(); }},
      {528, 210.0, [](const Component& c) { return c.MinimumWavelength(); }},
      {536, 700.0, [](const Component& c) { return c.MaximumWavelength(); }},
      {304, 11.0, [](const Component& c) { return c.CarryoverLimitThreshold(); }},
      {280, 12.0, [](const Component& c) { return c.DetectionLimitThreshold(); }},
      {296, 13.0, [](const Component& c) { return c.LinearityLimitThreshold(); }},
      {288, 14.0, [](const Component& c) { return c.QuantitationLimitThreshold(); }},
      {272, 0.75, [](const Component& c) { return c.RSquaredThreshold(); }},
      {576, 1.25, [](const Component& c) { return c.ManualNoiseRtRange().Low(); }},
      {584, 2.25, [](const Component& c) { return c.ManualNoiseRtRange().High(); }},
      {248, 0.05, [](const Component& c) { return c.QualifierIonCoelution(); }},
      {152, 0.5, [](const Component& c) { return c.ContributionOfISTDToTarget(); }},
      {160, 0.25, [](const Component& c) { return c.ContributionOfTargetToISTD(); }},
      {128, 42.0, [](const Component& c) { return c.ISTDAmount(); }},
      {432, 1.0, [](const Component& c) { return double(c.EnableResolutionChecks()); }, true},
      {508, 17.0, [](const Component& c) { return double(c.ScanThreshold()); }, true},
      {568, 1.0, [](const Component& c) { return double(c.UseManualNoiseRegion()); }, true},
      {228, 1.0, [](const Component& c) { return double(c.Enabled()); }, true},
      {232, 2.0, [](const Component& c) { return double(c.Standard()); }, true},
      {240, 1.0, [](const Component& c) { return double(static_cast<std::int32_t>(c.WindowType())); }, true},
      {144, 3.0, [](const Component& c) { return double(static_cast<std::int32_t>(c.Weighting())); }, true},
  };
  struct DetectionCase { std::size_t offset; double value; double (*get)(const Detection&); bool word = false; };
  const DetectionCase detectionFields[] = {
      {8, 55.0, [](const Detection& d) { return d.PercentMassesFound(); }},
      {16, 0.3, [](const Detection& d) { return d.MinimumPeakSeparation(); }},
      {192, 12.0, [](const Detection& d) { return d.NumberOfPeaks(); }},
      {24, 15.0, [](const Detection& d) { return d.PercentLargestPeak(); }},
      {32, 25.0, [](const Detection& d) { return d.PercentComponentPeak(); }},
      {4, 2.0, [](const Detection& d) { return double(d.MassRequired()); }, true},
      {68, 9.0, [](const Detection& d) { return double(d.WindowSize()); }, true},
      {72, 5.0, [](const Detection& d) { return double(d.FilterWidth()); }, true},
      {64, 6.0, [](const Detection& d) { return double(d.BackgroundWidth()); }, true},
      {184, 1.0, [](const Detection& d) { return double(d.IsLimitPeaksEnabled()); }, true},
      {188, 8.0, [](const Detection& d) { return double(static_cast<std::int32_t>(d.LimitPeaks())); }, true},
      {40, 30.0, [](const Detection& d) { return double(static_cast<std::int32_t>(d.PeakPercent())); }, true},
  };
  // The rows go into one file together. A field whose bytes overlapped another row's would
  // therefore damage it and show up, which separate files would not reveal.
  auto b = Full(66);
  for (const auto& k : componentFields) {
    // The width matters: an int32 fills four bytes and a float64 eight, so a row marked wrongly
    // would spill into the next field. The cast loses nothing because word rows hold whole
    // numbers.
    if (k.word) b.components[0].ints.emplace_back(k.offset, static_cast<std::int32_t>(k.value));
    else b.components[0].doubles.emplace_back(k.offset, k.value);
  }
  for (const auto& k : detectionFields) {
    if (k.word) b.detectionInts.emplace_back(k.offset, static_cast<std::int32_t>(k.value));
    else b.detectionDoubles.emplace_back(k.offset, k.value);
  }
  const auto loader = Load(b.Build());
  ASSERT_TRUE(loader.IsOpen()) << loader.Errors().ErrorMessage();
  const Component& c = *loader.Components()[0];
  for (const auto& k : componentFields) EXPECT_DOUBLE_EQ(k.get(c), k.value) << "component offset " << k.offset;
  for (const auto& k : detectionFields) {
    EXPECT_DOUBLE_EQ(k.get(loader.PeakDetection()), k.value) << "detection offset " << k.offset;
  }
  // A component's manual-noise intensity range is fixed; the calibration names follow the stored texts.
  EXPECT_DOUBLE_EQ(c.ManualNoiseIntensityRange().Low(), 0.0);
  EXPECT_DOUBLE_EQ(c.ManualNoiseIntensityRange().High(), 100.0);
  EXPECT_EQ(c.LimitOfReporting(), 0.0);
  EXPECT_EQ(c.Units(), "ng/mL");
  EXPECT_EQ(c.InternalStandard(), "istd");
  EXPECT_EQ(c.ISTDUnits(), "ng");
  EXPECT_EQ(c.Method(), Corvane::Data::IonRatioMethod::Manual);
}

TEST_F(ProcessingMethodFileTest, ZeroComponentsAndMassOptionsThroughTheFactory) {
  auto b = Full(66);
  b.components.clear();
  // The upper-case extension must be accepted by the factory as well.
  TempFile file(b.Build(), ".PMD");
  auto access = Corvane::Data::Business::ProcessingMethodReaderFactory::ReadFile(file.Path());
  ASSERT_TRUE(access);
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  EXPECT_EQ(access->RawFileName(), "sample.raw");
  // The loader is not part of the access interface, so the test has to cast down to the concrete
  // class to reach it.
  auto* pmd = dynamic_cast<ProcessingMethodFileAccess*>(access.get());
  ASSERT_NE(pmd, nullptr);
  EXPECT_TRUE(pmd->Loader().Components().empty());
  EXPECT_DOUBLE_EQ(pmd->MassOptions().Tolerance(), 12.0);
  Corvane::Data::Business::MassOptions options;
  options.SetTolerance(5.0);
  options.SetPrecision(3);
  options.SetToleranceUnits(Corvane::Data::ToleranceUnits::ppm);
  // The options are written through to the loaded peak-detection record rather than kept beside
  // it; ppm is held there as the number 1.
  pmd->SetMassOptions(options);
  EXPECT_EQ(pmd->Loader().PeakDetection().MassPrecision(), 3);
  EXPECT_EQ(pmd->Loader().PeakDetection().Info().ToleranceUnits, 1);
  // A missing file yields an access object that is not open, rather than null or an exception,
  // which is why the result is used without a null check.
  EXPECT_FALSE(
      Corvane::Data::Business::ProcessingMethodReaderFactory::ReadFile(TempFile::MissingPath(".pmd"))->IsOpen());
}

TEST_F(ProcessingMethodFileTest, OlderReportsKeepTheChromatogramChoiceInAWordOfTheirOwn) {
  auto b = Full(5);
  // This is the reverse of Full: the separate word says 1 and offset 108 says 0, so UserDefault
  // can come from the word alone.
  b.reportChroAnalysisWord = 1;
  b.reportInts = {{108, 0}};
  EXPECT_EQ(Load(b.Build()).StandardReport().ChroAnalysisReport(), Corvane::Data::ChroAnalysisReport::UserDefault);
}

TEST_F(ProcessingMethodFileTest, BadHeadersAreRecorded) {
  auto bytes = Full(66).Build();
  // Byte 36 is the low byte of the revision, so 66 becomes 67, one above the highest revision
  // accepted.
  bytes[36] = 67;  // revision above what is read
  EXPECT_NE(Load(bytes).Errors().ErrorMessage().find("newer than this application"), std::string::npos);
  // The revision is still 67 here, so the file now has both faults. The format message shows that
  // the signature is checked first.
  bytes[4] = 'X';
  EXPECT_NE(Load(bytes).Errors().ErrorMessage().find("not a recognized format"), std::string::npos);
}

TEST_F(ProcessingMethodFileTest, EveryTruncationFailsWithASection) {
  // The two revisions lie on either side of the step at 25 and so cover a layout with the later
  // sections and one without them.
  for (int revision : {66, 24}) {
    const auto bytes = Full(revision).Build();
    // The loop stops one byte short of the full file, so the longest prefix lacks just the last
    // byte and must still fail. Work grows with the square of the file size, which is a reason to
    // keep the fixture small.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      const auto loader =
          Load(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
      ASSERT_FALSE(loader.IsOpen()) << size;
      ASSERT_NE(loader.Errors().ErrorMessage().find("section '"), std::string::npos) << size;
    }
  }
}

TEST_F(ProcessingMethodFileTest, HugeCountsFailBeforeAllocating) {
  auto b = Full(66);
  b.customReports = 0;
  auto bytes = b.Build();
  // The component count follows the custom-report count; claim far more than the file holds.
  ProcessingMethodFileBuilder none = b;
  // Dropping the components leaves the bytes before their count unchanged, so an offset measured
  // from the end of this shorter file also holds in the longer one.
  none.components.clear();
  const auto shortBytes = none.Build();
  // Counted back from the end: four bytes of view type, then the raw file name as a four-byte
  // count with two bytes per unit, then the component count. For sample.raw that is 4 + 24 + 4, or
  // 32 bytes from the end.
  const std::size_t countAt = shortBytes.size() - 4 - (4 + 2 * b.rawFileName.size()) - 4;
  // Little-endian, this is 0x7FFFFFFF, or 2147483647. It stays positive, so a check for negative
  // counts alone would let it through.
  bytes[countAt] = 0xFF, bytes[countAt + 1] = 0xFF, bytes[countAt + 2] = 0xFF, bytes[countAt + 3] = 0x7F;
  const auto loader = Load(bytes);
  EXPECT_FALSE(loader.IsOpen());
  EXPECT_NE(loader.Errors().ErrorMessage().find("count of components"), std::string::npos)
      << loader.Errors().ErrorMessage();
}

// A text whose stored count runs past the file's end fails its own record, named with its section.
TEST_F(ProcessingMethodFileTest, ADamagedTextNamesItsRecordAndSection) {
  // The search below takes the first place where a text occurs, so each text chosen here must
  // occur first in the record it stands for.
  struct Case { std::u16string text; const char* section; const char* record; };
  const auto bytes = Full(66).Build();
  for (const Case& c :
       {Case{u"low", "options", "processing options"}, Case{u"method", "peak detection", "peak detection"},
        Case{u"mine", "library search", "library search options"},
        Case{u"frag", "library search constraints", "library search constraints"},
        Case{u"per sample", "sample reports", "sample report"}, Case{u"--export", "programs", "program"},
        Case{u"second", "summary reports", "summary report"}, Case{u"caffeine", "components", "component"},
        Case{u"L1", "components", "level"}, Case{u"a.raw", "components", "replicate"}}) {
    std::vector<std::uint8_t> units;
    // Builds the text as it is stored, low byte first. Writing zero as the high byte works because
    // these texts are plain ASCII.
    for (char16_t u : c.text) units.push_back(static_cast<std::uint8_t>(u)), units.push_back(0);
    const auto at = std::search(bytes.begin(), bytes.end(), units.begin(), units.end());
    ASSERT_NE(at, bytes.end()) << c.record;
    auto damaged = bytes;
    // The unit count is the four-byte integer directly before the text.
    const auto count = static_cast<std::size_t>(at - bytes.begin()) - 4;
    // Setting the top byte keeps the count positive: for low, 3 becomes 0x20000003, or 536870915
    // units.
    damaged[count + 3] = 0x20;  // a count of half a billion units
    const auto loader = Load(damaged);
    ASSERT_FALSE(loader.IsOpen()) << c.record;
    const std::string message = loader.Errors().ErrorMessage();
    EXPECT_NE(message.find(std::string("section '") + c.section + "'"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(c.record) + ": "), std::string::npos) << message;
  }
}

TEST_F(ProcessingMethodFileTest, RandomFlipsNeverCrash) {
  const auto bytes = Full(66).Build();
  // The fixed seed makes a failing round repeatable: the standard fixes the generator's output,
  // and no library distribution is involved, whose results could differ between platforms.
  std::mt19937 random(38);
  for (int round = 0; round < 400; ++round) {
    auto copy = bytes;
    // Flips start at byte 1356, which leaves the signature and revision intact, so the damage
    // reaches the record readers instead of stopping at the header checks. Two flips may hit the
    // same bit and cancel out.
    for (int flip = 0; flip < 4; ++flip)
      copy[1356 + random() % (copy.size() - 1356)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    const auto loader = Load(copy);
    // Damage may land in a plain value and still load, so both outcomes are accepted. A file that
    // fails must give a reason.
    if (!loader.IsOpen()) {
      EXPECT_FALSE(loader.Errors().ErrorMessage().empty());
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
