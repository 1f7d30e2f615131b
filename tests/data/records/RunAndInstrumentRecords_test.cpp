/*
 * Tests the records that describe a run and the instrument behind it: run headers, instrument
 * data, autosampler positions, per-device summaries and a UV scan index. They are mostly plain
 * values, so the tests look at defaults, at copies that must take over each field, and at whether
 * a copy is independent of its source. The exceptions are a rule that classifies instruments by
 * name, model and flags, and log tables that copies share on purpose. Setters are called first,
 * then a copy is made, and often the source is changed afterwards to show that the copy does not
 * follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/AutoSamplerInformation.h"
#include "base/Exceptions.h"
#include "data/records/IRunHeader.h"
#include "data/records/HeaderItem.h"
#include "data/records/Instrument.h"
#include "data/records/StatusLog.h"
#include "data/records/TuneData.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/spectra/PdaScanIndex.h"
#include "data/records/RunHeader.h"
#include "data/spectra/UvScanIndex.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

TEST(MassSpecRunHeaderInfoTest, NewObjectHasWriterDefaults) {
  const MassSpecRunHeaderInfo info;
  EXPECT_EQ(info.ExpectedRunTime(), 0.0);
  EXPECT_EQ(info.MassResolution(), 0.5);
  EXPECT_EQ(info.Comment1(), "");
  EXPECT_EQ(info.Comment2(), "");
  EXPECT_EQ(info.Precision(), 2);
}

// The source values differ from one another, so a field copied from the wrong getter shows up.
// They are copied without arithmetic, which is why doubles such as 0.7 can be compared exactly.
TEST(RunHeaderTest, CopiesEveryValueFromSource) {
  RunHeader source;
  source.SetFirstSpectrum(3);
  source.SetLastSpectrum(1200);
  source.SetStartTime(0.25);
  source.SetEndTime(59.75);
  source.SetLowMass(100.5);
  source.SetHighMass(2000.25);
  source.SetMassResolution(0.7);
  source.SetExpectedRuntime(60.0);
  source.SetMaxIntegratedIntensity(1.5e9);
  source.SetMaxIntensity(123456);
  source.SetToleranceUnit(ToleranceUnits::amu);

  const RunHeader copy(&source);
  EXPECT_EQ(copy.FirstSpectrum(), 3);
  EXPECT_EQ(copy.LastSpectrum(), 1200);
  EXPECT_EQ(copy.StartTime(), 0.25);
  EXPECT_EQ(copy.EndTime(), 59.75);
  EXPECT_EQ(copy.LowMass(), 100.5);
  EXPECT_EQ(copy.HighMass(), 2000.25);
  EXPECT_EQ(copy.MassResolution(), 0.7);
  EXPECT_EQ(copy.ExpectedRuntime(), 60.0);
  EXPECT_EQ(copy.MaxIntegratedIntensity(), 1.5e9);
  EXPECT_EQ(copy.MaxIntensity(), 123456);
  EXPECT_EQ(copy.ToleranceUnit(), ToleranceUnits::amu);
}

TEST(RunHeaderTest, MissingSourceNamesTheParameter) {
  try {
    // A null source is an error here, unlike InstrumentData, where it gives an empty object.
    RunHeader header(nullptr);
    FAIL() << "expected an argument-null error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "runHeader");
  }
}

// An implementation that answers only the required members.
class MinimalRunHeader : public Interfaces::IRunHeader {
 public:
  std::int32_t SpectraCount() const override { return 0; }
  std::int32_t StatusLogCount() const override { return 0; }
  std::int32_t TuneDataCount() const override { return 0; }
  std::int32_t ErrorLogCount() const override { return 0; }
  std::int32_t TrailerScanEventCount() const override { return 0; }
  std::int32_t TrailerExtraCount() const override { return 0; }
  bool InAcquisition() const override { return false; }
  double MassResolution() const override { return 0; }
  double ExpectedRunTime() const override { return 0; }
  ToleranceUnits ToleranceUnit() const override { return ToleranceUnits::mmu; }
  std::int32_t FilterMassPrecision() const override { return 2; }
  std::string Comment1() const override { return {}; }
  std::string Comment2() const override { return {}; }
  std::int32_t FirstSpectrum() const override { return 1; }
  std::int32_t LastSpectrum() const override { return 1; }
  double StartTime() const override { return 0; }
  double EndTime() const override { return 0; }
  double LowMass() const override { return 0; }
  double HighMass() const override { return 0; }
  double MaxIntensity() const override { return 0; }
  double MaxIntegratedIntensity() const override { return 0; }
};

TEST(IRunHeaderTest, DefaultsForWriterProtocolAndDomain) {
  const MinimalRunHeader header;
  const Interfaces::IRunHeader& view = header;
  EXPECT_EQ(view.WriterProtocol(), "");
  EXPECT_EQ(view.DeviceDataDomain(), RawDataDomain::Legacy);
}

TEST(InstrumentDataTest, NewObjectIsEmpty) {
  const InstrumentData data;
  EXPECT_EQ(data.Name(), "");
  EXPECT_EQ(data.Flags(), "");
  EXPECT_EQ(data.AxisLabelX(), "");
  EXPECT_EQ(data.AxisLabelY(), "");
  EXPECT_TRUE(data.ChannelLabels().empty());
  EXPECT_EQ(data.Units(), DataUnits::None);
  EXPECT_FALSE(data.IsValid());
  EXPECT_FALSE(data.IsZqtSorvelFile());
}

// The rule has three ways to be true. A "ZQT" name counts unless the model is exactly "Standard";
// a "Sorvel" or "Brevak" name counts with any model tried here; and the flag text
// "high_res_precursors" counts for any name, even in the middle of a longer list. All comparisons
// are case-sensitive, so "ZQT Quantum" with model "standard" is true while "zqt quantum" is false.
TEST(InstrumentDataTest, IsZqtSorvelFileCases) {
  struct Case {
    const char* name;
    const char* model;
    const char* flags;
    bool expected;
  };
  const Case cases[] = {
      {"ZQT Quantum", "Standard", "", false},   // the plain model of that family
      {"ZQT Quantum", "Ultra", "", true},
      {"ZQT Quantum", "", "", true},            // no model recorded
      {"ZQT Quantum", "standard", "", true},    // model compared exactly
      {"zqt quantum", "Ultra", "", false},      // case-sensitive name test
      {"Sorvel Max", "Standard", "", true},
      {"sorvel max", "", "", false},
      {"The Brevak", "Standard", "", true},
      {"Orbit", "Standard", "high_res_precursors", true},
      {"", "", "x;high_res_precursors;y", true},
      {"", "", "HIGH_RES_PRECURSORS", false},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    // A new object per row keeps one row's flags or model from deciding the next. Both properties
    // must give the same answer throughout the table.
    InstrumentData data;
    data.SetName(c.name);
    data.SetModel(c.model);
    data.SetFlags(c.flags);
    EXPECT_EQ(data.IsZqtSorvelFile(), c.expected) << c.name << " / " << c.model << " / " << c.flags;
    EXPECT_EQ(data.HasAccurateMassPrecursors(), c.expected) << c.name;
  }
}

// Sets values that differ from those of a new object, so that a field forgotten by a copy is seen
// as a default and fails the comparison.
InstrumentData SampleInstrument() {
  InstrumentData data;
  data.SetName("Sorvel Max");
  data.SetModel("M2");
  data.SetSerialNumber("SN-1");
  data.SetSoftwareVersion("3.1");
  data.SetHardwareVersion("7");
  data.SetChannelLabels({"A", "B"});
  data.SetUnits(DataUnits::MilliVolts);
  data.SetFlags("f");
  data.SetAxisLabelX("time");
  data.SetAxisLabelY("signal");
  data.SetIsValid(true);
  return data;
}

// Compares field by field, so a mismatch names the getter. A field added to the record needs a
// line here and in the sample above, or the copy tests will not notice it missing.
void ExpectSameInstrument(const InstrumentData& a, const InstrumentData& b) {
  EXPECT_EQ(a.Name(), b.Name());
  EXPECT_EQ(a.Model(), b.Model());
  EXPECT_EQ(a.SerialNumber(), b.SerialNumber());
  EXPECT_EQ(a.SoftwareVersion(), b.SoftwareVersion());
  EXPECT_EQ(a.HardwareVersion(), b.HardwareVersion());
  EXPECT_EQ(a.ChannelLabels(), b.ChannelLabels());
  EXPECT_EQ(a.Units(), b.Units());
  EXPECT_EQ(a.Flags(), b.Flags());
  EXPECT_EQ(a.AxisLabelX(), b.AxisLabelX());
  EXPECT_EQ(a.AxisLabelY(), b.AxisLabelY());
  EXPECT_EQ(a.IsValid(), b.IsValid());
}

TEST(InstrumentDataTest, CopyAndCloneTakeEveryFieldAndOwnTheirLabels) {
  InstrumentData source = SampleInstrument();
  const InstrumentData copy(&source);
  const auto clone = source.Clone();
  ExpectSameInstrument(copy, source);
  ExpectSameInstrument(*clone, source);

  // Replaces the labels only after both copies exist. If either shared the list with the source,
  // it would now read "changed".
  source.SetChannelLabels({"changed"});
  EXPECT_EQ(copy.ChannelLabels(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(clone->ChannelLabels(), (std::vector<std::string>{"A", "B"}));

  // A null source is accepted and leaves a default object.
  const InstrumentData fromNothing(nullptr);
  ExpectSameInstrument(fromNothing, InstrumentData());
}

TEST(AutoSamplerInformationTest, TrayShapeAsStringNamesMembersOrGivesTheNumber) {
  struct Case {
    TrayShape shape;
    const char* text;
  };
  // The last two rows are numbers without a named member, as can happen when the value is cast
  // from an integer. They must come out as decimal text, sign included, and not as "Unknown" or
  // "Invalid".
  const Case cases[] = {
      {TrayShape::Rectangular, "Rectangular"}, {TrayShape::Circular, "Circular"},
      {TrayShape::StaggeredOdd, "StaggeredOdd"}, {TrayShape::StaggeredEven, "StaggeredEven"},
      {TrayShape::Unknown, "Unknown"},          {TrayShape::Invalid, "Invalid"},
      {static_cast<TrayShape>(6), "6"},        {static_cast<TrayShape>(-1), "-1"},
  };
  for (const auto& c : cases) {
    AutoSamplerInformation info;
    info.SetTrayShape(c.shape);
    EXPECT_EQ(info.TrayShapeAsString(), c.text);
  }
}

TEST(AutoSamplerInformationTest, HoldsTrayPosition) {
  AutoSamplerInformation info;
  EXPECT_EQ(info.TrayName(), "");
  EXPECT_EQ(info.TrayIndex(), 0);
  info.SetTrayName("Tray A");
  info.SetTrayIndex(2);
  info.SetVialIndex(17);
  // The sample is consistent, 12 by 8 making 96, but the record is only shown to store the three
  // numbers, not to derive one from the others.
  info.SetVialsPerTray(96);
  info.SetVialsPerTrayX(12);
  info.SetVialsPerTrayY(8);
  const Interfaces::IAutoSamplerInformation& view = info;
  EXPECT_EQ(view.TrayName(), "Tray A");
  EXPECT_EQ(view.TrayIndex(), 2);
  EXPECT_EQ(view.VialIndex(), 17);
  EXPECT_EQ(view.VialsPerTray(), 96);
  EXPECT_EQ(view.VialsPerTrayX(), 12);
  EXPECT_EQ(view.VialsPerTrayY(), 8);
}

// The device type comes from the class alone: the objects are default-constructed and nothing is
// set on them.
TEST(InstrumentTest, EachKindFixesItsDeviceType) {
  EXPECT_EQ(MSInstrument().DeviceType(), Device::MS);
  EXPECT_EQ(MSAnalogInstrument().DeviceType(), Device::MSAnalog);
  EXPECT_EQ(AnalogInstrument().DeviceType(), Device::Analog);
  EXPECT_EQ(UVInstrument().DeviceType(), Device::UV);
  EXPECT_EQ(PDAInstrument().DeviceType(), Device::Pda);
}

TEST(InstrumentTest, CopiesCarryTheSummary) {
  MSInstrument instrument;
  instrument.SetName("Sorvel Max");
  RunHeader runHeader;
  runHeader.SetLastSpectrum(900);
  instrument.SetRunHeader(runHeader);
  instrument.SetAutoFilters({"FTMS + p ESI Full ms [100.00-1500.00]"});
  // The second segment has no events. It must survive the copy as an empty row, because dropping
  // it would shift the index of any segment after it.
  instrument.SetSegmentEventTable({{"a", "b"}, {}});
  const MSInstrument copy = instrument;
  instrument.SetName("changed");
  EXPECT_EQ(copy.Name(), "Sorvel Max");
  EXPECT_EQ(copy.RunHeader().LastSpectrum(), 900);
  EXPECT_EQ(copy.AutoFilters().size(), 1u);
  ASSERT_EQ(copy.SegmentEventTable().size(), 2u);
  EXPECT_TRUE(copy.SegmentEventTable()[1].empty());
  // Nothing has set the log tables yet, so they are null and a caller has to check before use.
  EXPECT_EQ(copy.TuneData(), nullptr);
  EXPECT_EQ(copy.StatusLogData(), nullptr);

  // The log tables are shared with the device's own objects, not copied.
  auto tune = std::make_shared<TuneData>();
  auto status = std::make_shared<StatusLog>();
  instrument.SetTuneData(tune);
  instrument.SetStatusLogData(status);
  instrument.SetTrailerExtraHeaders({std::make_shared<HeaderItem>()});
  // A second copy is needed because the first was taken before the tables were set. The pointers
  // are compared, not the contents, so a deep copy would fail here.
  const MSInstrument second = instrument;
  EXPECT_EQ(second.TuneData(), tune);
  EXPECT_EQ(second.StatusLogData(), status);
  ASSERT_EQ(second.TrailerExtraHeaders().size(), 1u);
  EXPECT_EQ(second.TrailerExtraHeaders()[0], instrument.TrailerExtraHeaders()[0]);
}

TEST(UvScanIndexTest, DeepCloneCopiesAllFiveValues) {
  UvScanIndex index;
  index.SetFrequency(20.0);
  index.SetIsUniformTime(true);
  index.SetNumberOfChannels(4);
  index.SetStartTime(1.5);
  index.SetTIC(99.0);
  const auto clone = index.DeepClone();
  // Changes the source after cloning; the clone must still report 99.0, which shows that it holds
  // its own value.
  index.SetTIC(0.0);
  EXPECT_EQ(clone->Frequency(), 20.0);
  EXPECT_TRUE(clone->IsUniformTime());
  EXPECT_EQ(clone->NumberOfChannels(), 4);
  EXPECT_EQ(clone->StartTime(), 1.5);
  EXPECT_EQ(clone->TIC(), 99.0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
