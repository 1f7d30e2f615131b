// Raw files of the older single-file layout opened through the reader: every scan, trailer value,
// tune value and status-log value equals what the builder wrote. The loaders reach the converter
// through the slot that the library's one registration call (capi/RegisterLibrary.h) fills; it
// stands above this layer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "devices/loading/RawFileAccess.h"
#include "devices/ms/MassSpecDevice.h"
#include "capi/RegisterLibrary.h"
#include "legacy/decoding/OldVarqFile.h"
#include "tests/support/LegacyRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane;
using Mirevo::Readers::RawFileAccess;
using Texts = std::vector<std::string>;

// Registration and opening are shared here; each test builds its own fixture, writes it to a
// TempFile and keeps that file object in scope while the reader is in use.
class LegacyRawFileTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the suite's first test, so the converter slot is already filled when the
  // first Open happens.
  static void SetUpTestSuite() { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  // Both checks are EXPECT, so a failed open is recorded together with the file's own error text
  // and the caller still gets the reader back. ASSERT would not compile here, because it returns
  // without a value.
  static std::shared_ptr<RawFileAccess> Open(const TempFile& file) {
    auto reader = RawFileAccess::Create(file.Path());
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
    return reader;
  }
};

// Mass, intensity pairs of a scan as the reader gives them.
std::vector<std::pair<double, double>> Peaks(RawFileAccess& reader, std::int32_t scan) {
  // The scan comes from whichever instrument is selected, so callers select the MS device first.
  // The loop runs over the length of Positions and indexes Intensities with it, so the two lists
  // have to be equally long.
  const auto s = reader.GetSegmentedScanFromScanNumber(scan);
  std::vector<std::pair<double, double>> peaks;
  const auto& masses = *s->Positions();
  const auto& intensities = *s->Intensities();
  for (std::size_t i = 0; i < masses.size(); ++i) peaks.emplace_back(masses[i], intensities[i]);
  return peaks;
}

// Expected values come from the fixture that built the file, so a change to the example data needs
// no second edit here. Both forms of the file go through the same checks.
TEST_F(LegacyRawFileTest, ScansOfEveryLayoutReadAsWritten) {
  for (const bool withInstrumentFile : {true, false}) {
    SCOPED_TRACE(withInstrumentFile ? "with an instrument file" : "without an instrument file");
    // Kept as a named object because the expected scans are read from it after Build has produced
    // the bytes.
    const auto fixture = ExampleLegacyFile(withInstrumentFile);
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    // The analog input of scan 2 gives the second device; without an instrument file it is
    // always there.
    EXPECT_EQ(reader->GetInstrumentCountOfType(Data::Business::Device::MS), 1);
    EXPECT_EQ(reader->GetInstrumentCountOfType(Data::Business::Device::MSAnalog), 1);
    // The file also holds an analog device, which answers for the same scan numbers, so the MS
    // device has to be selected before any scan call below.
    reader->SelectInstrument(Data::Business::Device::MS, 1);
    const auto header = reader->RunHeaderEx();
    EXPECT_EQ(header->FirstSpectrum(), 1);
    EXPECT_EQ(header->LastSpectrum(), 3);
    for (std::int32_t scan = 1; scan <= 3; ++scan) {
      // Scan numbers start at 1 and the fixture's list at 0: scan 3 is scans[2].
      const auto& s = fixture.scans[static_cast<std::size_t>(scan - 1)];
      SCOPED_TRACE(scan);
      std::vector<std::pair<double, double>> expected;
      // Rebuilt as pairs of doubles to match what Peaks returns. The vectors are then compared
      // exactly, so the number and order of the peaks count as well as their values.
      for (const auto& [mass, intensity] : s.peaks) expected.emplace_back(mass, intensity);
      EXPECT_EQ(Peaks(*reader, scan), expected);
      // The reader's retention time is the written start time divided by 600000, so a start time
      // of 630000 reads as 1.05.
      EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(scan), s.startTime / 600000.0);
      const auto stats = reader->GetScanStatsForScanNumber(scan);
      EXPECT_DOUBLE_EQ(stats->TIC(), s.tic);
      EXPECT_DOUBLE_EQ(stats->BasePeakMass(), s.basePeakMass);
      EXPECT_DOUBLE_EQ(stats->BasePeakIntensity(), s.basePeakIntensity);
    }
    // The second scan is the MS2 of 500.50 in negative mode.
    const auto event = reader->GetScanEventForScanNumber(2);
    EXPECT_EQ(event->MSOrder(), Data::FilterEnums::MSOrderType::Ms2);
    EXPECT_EQ(event->Polarity(), Data::FilterEnums::PolarityType::Negative);
    // Stops the test here if there is no mass, since the next line asks for the one at index 0.
    ASSERT_EQ(event->MassCount(), 1);
    // Compared in single precision with a tolerance of a few units in the last place, so a mass
    // that went through a float on its way still passes.
    EXPECT_FLOAT_EQ(static_cast<float>(event->GetMass(0)), 500.5f);
    // Scan 1 has to differ from scan 2, which shows that the order is taken from the scan asked
    // for and is not one value for the whole file.
    EXPECT_EQ(reader->GetFilterForScanNumber(1)->MSOrder(), Data::FilterEnums::MSOrderType::Ms);
  }
}


// Values are compared as the formatted text the reader returns, so the number of decimals and
// words such as "Low" or "Yes" are part of what is fixed here.
TEST_F(LegacyRawFileTest, TrailerTuneAndStatusValuesReadAsWritten) {
  const TempFile file(ExampleLegacyFile(true).Build());
  const auto reader = Open(file);
  reader->SelectInstrument(Data::Business::Device::MS, 1);
  EXPECT_EQ(reader->GetTrailerExtraValues(1, true),
            (Texts{"3", "12.50", "1", "1", "0.25", "0.00", "Low", "No", "No", "0"}));
  // Differs from scan 1 at indexes 3, 7 and 8 only. Index 3 is the scan's event number, which the
  // test of missing events reads back as well.
  EXPECT_EQ(reader->GetTrailerExtraValues(2, true),
            (Texts{"3", "12.50", "1", "2", "0.25", "0.00", "Low", "Yes", "Yes", "0"}));

  ASSERT_EQ(reader->GetTuneDataCount(), 1);
  // The whole list is compared, so the order matters: 140.00 stands between 70.00 and 80.00, and
  // the list closes with four pairs that run from 1 with 1000000.00 to 4 with 4000000.00.
  EXPECT_EQ(reader->GetTuneDataValues(0, true)->Values(),
            (Texts{"10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00", "140.00", "80.00", "90.00",
                   "100.00", "110.00", "120.00", "130.00", "50.00", "10.00", "Centroid", "Esi", "Positive", "1",
                   "1000000.00", "2", "2000000.00", "3", "3000000.00", "4", "4000000.00"}));

  ASSERT_EQ(reader->GetStatusLogEntriesCount(), 2);
  const auto labels = reader->GetStatusLogHeaderInformation();
  // The table below indexes the labels without a range check, up to item 92, so a shorter list has
  // to stop the test here.
  ASSERT_EQ(labels.size(), 96u);
  // A row is found by its position, not by its label: "Status:" stands at items 21, 68 and 73. The
  // same position is used for the label and for both entries' values, so a list shifted by one
  // shows up.
  struct Expect {
    std::size_t item;
    const char* label;
    const char* first;
    const char* second;
  };
  // The two entries differ in two rows only. Item 1 goes from 4.50 to 4.60, and item 73 goes from
  // "Running" to a state that reads as "Unknown", so mixing up the entries fails the test.
  const Expect expected[] = {
      {1, "Source Voltage (kV):", "4.50", "4.60"},
      {3, "Vaporizer Thermocouple OK:", "No", "No"},
      {13, "Vacuum OK:", "No", "No"},
      {21, "Status:", "Not Connected", "Not Connected"},
      {23, "Speed (rpm):", "60000.00", "60000.00"},
      {64, "Instrument:", "On", "On"},
      {68, "Status:", "Ready", "Ready"},
      {69, "Current Vial Position:", "7", "7"},
      {73, "Status:", "Running", "Unknown"},
      {75, "Flow Rate (mL/min):", "0.20", "0.20"},
      {86, "Infused Volume (uL):", "250.00", "250.00"},
      {90, "READY IN is active:", "True", "True"},
      {92, "Divert/Inject valve:", "Load", "Load"},
  };
  // Status-log entries are numbered from 0, unlike scans, which start at 1.
  const auto first = reader->GetStatusLogValues(0, true);
  const auto second = reader->GetStatusLogValues(1, true);
  EXPECT_FLOAT_EQ(static_cast<float>(first->RetentionTime()), 1.0f);
  // 1.1 has no exact binary form, and its float and double values differ, so the comparison is
  // made in single precision.
  EXPECT_FLOAT_EQ(static_cast<float>(second->RetentionTime()), 1.1f);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.label);
    EXPECT_EQ(labels[e.item]->Label(), e.label);
    // Using at() turns a value list that is too short into an exception instead of a read past its
    // end; the labels were already checked by their count.
    EXPECT_EQ(first->Values().at(e.item), e.first);
    EXPECT_EQ(second->Values().at(e.item), e.second);
  }
}


// The trail belongs to the file and is reached through the loader, so no instrument is selected
// before it is read.
TEST_F(LegacyRawFileTest, AuditTrailOfTheInstrumentFile) {
  const auto fixture = ExampleLegacyFile(true);
  const TempFile file(fixture.Build());
  // The reader handle lasts only for this statement, so the trail has to stay usable without it
  // through the loop below.
  const auto trail = Open(file)->Loader()->AuditTrailInfo();
  const auto& written = fixture.instrumentFile->audit;
  // Equal sizes are required before the loop, which uses one index for both lists.
  ASSERT_EQ(trail->AuditDataInfo().size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto& entry = *trail->AuditDataInfo()[i];
    EXPECT_EQ(entry.Comment(), written[i].comment);
    EXPECT_EQ(entry.WhatChanged(), written[i].whatChanged);
    // One written time record is checked through two accessors: its stamp through Time, and its
    // user name and login through TimeChanged.
    EXPECT_EQ(entry.Time().TimeStamp, written[i].time.timeStamp);
    EXPECT_EQ(entry.TimeChanged().UserName(), written[i].time.userName);
    EXPECT_EQ(entry.TimeChanged().WindowsLogin(), written[i].time.windowsLogin);
  }
  // Without an instrument file there is no trail.
  const TempFile bare(ExampleLegacyFile(false).Build());
  // The trail object is still returned in this case and only its list is empty.
  EXPECT_TRUE(Open(bare)->Loader()->AuditTrailInfo()->AuditDataInfo().empty());
}


// Leaves the analog device selected on the reader, so calls made afterwards answer for that device
// until another is selected. The intensities hold one value per channel of the converted device.
std::vector<double> AnalogValues(RawFileAccess& reader, std::int32_t scan) {
  reader.SelectInstrument(Data::Business::Device::MSAnalog, 1);
  const auto s = reader.GetSegmentedScanFromScanNumber(scan);
  return *s->Intensities();
}

// Without an instrument file the second device carries all four channels. With one, it carries the
// channels that the file declares or that show a signal in some scan, and the device is left out
// when there are none.
TEST_F(LegacyRawFileTest, AnalogChannelsBecomeASecondDevice) {
  struct Case {
    const char* name;
    bool instrumentFile;
    // An empty initialiser in the table sets all four flags to false, which means that no channel
    // is declared.
    std::array<bool, 4> declared;
    bool analogInput;
    // Counts the MS device as well, so 1 means there is no analog device.
    std::int32_t devices;
    std::vector<double> scan2;
  };
  // In the third case the signal brings in channel index 0 and the declaration index 3. Indexes 1
  // and 2 are dropped, leaving two values: 500.0 for the signal and 0.0 for the silent declared
  // channel. In the last case the signal is 0.0117 and the threshold 3/256 is 0.01171875, so
  // nothing is found.
  const Case cases[] = {
      {"no instrument file: all four channels", false, {}, true, 2, {0.0, 500.0, 0.0, 0.0}},
      {"a channel found in one scan", true, {}, true, 2, {500.0}},
      {"a declared channel and a found one", true, {false, false, false, true}, true, 2, {500.0, 0.0}},
      {"no channel declared or found", true, {}, false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fixture = ExampleLegacyFile(c.instrumentFile);
    // The declared flags are part of the instrument file, so they are set only in the cases that
    // have one.
    if (c.instrumentFile) fixture.instrumentFile->channelInUse = c.declared;
    // Just below the 3/256 threshold counts as no signal.
    if (!c.analogInput) fixture.scans[1].analog = {0.0117f, 0.0f, 0.0f, 0.0f};
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    EXPECT_EQ(static_cast<std::int32_t>(reader->Loader()->Devices().size()), c.devices);
    // With a single device there is no analog instrument to select or read.
    if (c.devices < 2) continue;
    // The channels of the converted device carry no unit, which the device takes as milli-units
    // and reports in micro-units: the written 0.5 reads as 500.
    EXPECT_EQ(AnalogValues(*reader, 2), c.scan2);
    // AnalogValues left the analog device selected, so this is that device's time for scan 2:
    // 630000 / 600000 gives 1.05.
    EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(2), 630000 / 600000.0);
  }
}

// Each case takes one thing out of the example file or changes it, and expects the remaining
// counts to stay as they were. The two cases built without an instrument file have no segments.
TEST_F(LegacyRawFileTest, FilesWithoutTuneStatusOrSegmentsStillOpen) {
  struct Case {
    const char* name;
    LegacyRawFileFixture fixture;
    std::int32_t tunes, statuses, segments;
  };
  // Not const, because the fixtures are changed right after the table. Those changes go by index,
  // so reordering the rows means reordering the lines below as well.
  Case cases[] = {
      {"no tune records", ExampleLegacyFile(false), 0, 2, 0},
      {"no status records", ExampleLegacyFile(true), 1, 0, 1},
      {"procedure-driven method", ExampleLegacyFile(true), 1, 2, 0},
      {"no scans", ExampleLegacyFile(false), 1, 2, 0},
  };
  cases[0].fixture.tunes.clear();
  cases[1].fixture.statuses.clear();
  // This flag alone takes the expected segment count from 1 to 0; the tune and status records
  // still read as before.
  cases[2].fixture.instrumentFile->qivl = true;
  cases[3].fixture.scans.clear();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file(c.fixture.Build());
    const auto reader = Open(file);
    // The MS device exists even when the file has no scans, so it can be selected in all four
    // cases.
    reader->SelectInstrument(Data::Business::Device::MS, 1);
    EXPECT_EQ(reader->GetTuneDataCount(), c.tunes);
    EXPECT_EQ(reader->GetStatusLogEntriesCount(), c.statuses);
    const auto devices = reader->Loader()->Devices();
    // The MS device is the first in the list. The segment count is read from the concrete type, so
    // the cast has to succeed before it is used.
    const auto ms = std::dynamic_pointer_cast<Mirevo::DataModel::MassSpecDevice>(devices.at(0)->FullDevice());
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->NumScanEventSegments(), c.segments);
    // Scans of a method without a segment table name their own events.
    if (!c.fixture.scans.empty()) {
      // The case without status records still has its one segment, while the cases without tune
      // records and with the procedure-driven method have none. Scan 2 has to come out as MS2
      // either way.
      EXPECT_EQ(reader->GetScanEventForScanNumber(2)->MSOrder(), Data::FilterEnums::MSOrderType::Ms2);
    }
  }
}

// A scan numbers its segment and event from 1 and the lookup counts from 0, so the messages show
// one less than was written: segment 9 is reported as 8, event 3 as 2 and segment 0 as -1.
TEST_F(LegacyRawFileTest, AScanNamingAnEventTheMethodLacksFailsOnlyItsOwnEvent) {
  struct Case {
    const char* name;
    std::uint8_t segment, event;
    const char* failure;
  };
  const Case cases[] = {
      {"a segment the method lacks", 9, 1, "Specified segment (8) is out of range"},
      {"an event the segment lacks", 1, 3, "Event 2 is out of range"},
      {"segment 0", 0, 1, "Specified segment (-1) is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fixture = ExampleLegacyFile(true);
    // Index 2 is scan 3. Scans 1 and 2 keep their valid numbers, so the checks on them show that
    // the bad reference does not spread.
    fixture.scans[2].segment = c.segment;
    fixture.scans[2].event = c.event;
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    reader->SelectInstrument(Data::Business::Device::MS, 1);
    EXPECT_EQ(reader->GetScanEventForScanNumber(1)->MSOrder(), Data::FilterEnums::MSOrderType::Ms);
    EXPECT_EQ(reader->GetScanEventForScanNumber(2)->MSOrder(), Data::FilterEnums::MSOrderType::Ms2);
    // Caught by hand instead of with EXPECT_THROW because the text of the message is checked too.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
      reader->GetScanEventForScanNumber(3);
      ADD_FAILURE() << "the event of scan 3 was found";
    } catch (const Data::Exception& failure) {
      const std::string message = failure.what();
      EXPECT_NE(message.find("Cannot get scan event for 3"), std::string::npos) << message;
      // The message has to name the scan and the cause. Both are looked for as parts of it, so the
      // wording around them is free.
      EXPECT_NE(message.find(c.failure), std::string::npos) << message;
    }
    // Everything else of the scan still reads.
    EXPECT_EQ(Peaks(*reader, 3), (std::vector<std::pair<double, double>>{{250.0, 1000.0}}));
    EXPECT_DOUBLE_EQ(reader->GetScanStatsForScanNumber(3)->TIC(), 1000.0);
    // The trailer returns the event number as it was written, even when the method has no such
    // event. The field is a uint8_t, which to_string widens to int, so 3 gives "3" and not a
    // character.
    EXPECT_EQ(reader->GetTrailerExtraValues(3, true).at(3), std::to_string(c.event));
  }
}

// What the decoded instrument file holds beyond what the conversion uses.
TEST_F(LegacyRawFileTest, TheInstrumentFileKeepsItsSettings) {
  // One revision on each side of 15, the first one that stores the label area flag.
  for (const int revision : {14, 24}) {
    SCOPED_TRACE(revision);
    auto fixture = ExampleLegacyFile(true);
    // Has to be set before Build, which writes the bytes for this revision.
    fixture.revision = revision;
    // A reference into the fixture, so it is valid only as long as the fixture stays in scope and
    // keeps its instrument file.
    const auto& s = fixture.instrumentFile->settings;
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    // The loader hands out the decoder under a more general type, and the instrument file is
    // reached through the concrete one. A null result would mean that another kind of decoder read
    // the file.
    const auto decoder =
        std::dynamic_pointer_cast<const Mirevo::DataModel::OldVarqFile>(reader->Loader()->LegacyDecoder());
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->InstrumentFileInfo());
    // Refers to data reached through the decoder, so the decoder pointer has to outlive all the
    // checks below.
    const auto& inst = *decoder->InstrumentFileInfo();

    EXPECT_EQ(inst.InstConfig().MsModel(), "LCQ");
    EXPECT_EQ(inst.InstConfig().MsSerialNum(), "SN123");
    const auto& run = inst.InstRunInfo();
    EXPECT_DOUBLE_EQ(run.InstrumentRunInfoStructInfo().MSCollectTime, s.runTimes[1]);
    EXPECT_DOUBLE_EQ(run.ColumnInfo().InstMethodColumnInfoStructInfo().ColumnLength, 150.0);
    EXPECT_EQ(run.ColumnInfo().Description(), s.column);
    EXPECT_EQ(run.SolventInfo().Solvents(), s.solvents);

    const auto& inlet = inst.InletMethodInfo();
    const auto& gc = inlet.GcMethodInfo();
    EXPECT_EQ(gc.InstMethodGcStructInfo().DetectorTemp, s.gcDetectorTemp);
    EXPECT_DOUBLE_EQ(gc.InstMethodGcStructInfo().StabilizationTime, s.gcStabilizationTime);
    // Requires exactly one ramp before index 0 is used. The other lists that are indexed below are
    // guarded in the same way.
    ASSERT_EQ(gc.TemperatureTables()[0].TempTableInfo().size(), 1u);
    const auto& ramp = gc.TemperatureTables()[0].TempTableInfo()[0];
    EXPECT_DOUBLE_EQ(ramp.Rate, s.rampRate);
    EXPECT_DOUBLE_EQ(ramp.Hold, s.rampHold);
    EXPECT_EQ(ramp.StartTemp, s.rampStart);
    EXPECT_EQ(ramp.EndTemp, s.rampEnd);
    // A table without ramps is still present and holds an empty list.
    EXPECT_TRUE(gc.TemperatureTables()[4].TempTableInfo().empty());
    // Each value list has its own count in the file, so a count read wrongly would shift the lists
    // that follow it.
    EXPECT_EQ(gc.IntValues1(), std::vector<std::int32_t>{7});
    EXPECT_EQ(gc.DoubleValues(), std::vector<double>{2.5});
    EXPECT_TRUE(gc.IntValues2().empty());
    const auto& lc = inlet.LcMethodInfo();
    EXPECT_DOUBLE_EQ(lc.InstMethodLcStructInfo().TotalRunTime, s.lcRunTime);
    EXPECT_EQ(lc.InstMethodLcStructInfo().DetectorAutoZero, s.lcAutoZero);
    ASSERT_EQ(lc.LcTables().size(), 1u);
    EXPECT_DOUBLE_EQ(lc.LcTables()[0].LcTableStructInfo().FlowRate, s.gradientFlow);
    EXPECT_EQ(lc.LcTables()[0].StartPercent(), s.startPercent);
    ASSERT_EQ(lc.LcDetectors().size(), 1u);
    EXPECT_EQ(lc.LcDetectors()[0].LcDetectorStructInfo().Wavelength, s.detectorWavelength);
    ASSERT_EQ(lc.LcEvents().size(), 1u);
    EXPECT_EQ(lc.LcEvents()[0].LcEventStructInfo().ExternalLine, s.eventLine);
    EXPECT_DOUBLE_EQ(inlet.AutoSamplerInfo().AutoSamplerInfoStructInfo().InjectionSampleVol, s.injectionVolume);
    EXPECT_EQ(inlet.AutoSamplerInfo().AutoSamplerInfoStructInfo().SampleRinseCycles, s.rinseCycles);
    EXPECT_EQ(inlet.ProbeInfoInfo().ProbeInfoStructInfo().MaxProbeTemp, s.probeMaxTemp);
    EXPECT_EQ(inlet.InletMethodsInfo().Esi.Pair1, s.esiPair1);
    EXPECT_EQ(inlet.InletMethodsInfo().Esi.Pair2, s.esiPair2);
    const auto& pump = inlet.SyringeInfo().SyringeStructInfo();
    EXPECT_DOUBLE_EQ(pump.FlowRate, s.syringeFlow);
    EXPECT_DOUBLE_EQ(pump.Diameter, s.syringeDiameter);
    EXPECT_EQ(pump.StopPumpAtEndOfRun, s.stopPump);
    EXPECT_EQ(pump.Brand, s.syringeBrand);
    EXPECT_EQ(pump.Unit, s.syringeUnit);

    const auto& spectrum = inst.RealTimeSpecInfo();
    EXPECT_EQ(spectrum.RealTimeSpecInfoStructInfo().SpectrumStyle, s.spectrumStyle);
    EXPECT_EQ(spectrum.XAxisParm().Title(), "m/z");
    EXPECT_EQ(spectrum.YAxisParm().Title(), "Relative Abundance");
    EXPECT_EQ(spectrum.RtSpecColorInfo().RtSpecColorStructInfo().SaturatedColor, s.saturatedColor);
    // Files of these revisions store no exception colour.
    EXPECT_EQ(spectrum.RtSpecColorInfo().RtSpecColorStructInfo().ExceptionColor, 0u);
    EXPECT_EQ(spectrum.RtSpecLabelInfo().RtSpecLabelStructInfo().LabelMass, s.labelMass);
    EXPECT_TRUE(spectrum.RtSpecOtherInfo().RtSpecOtherStructInfo().BkgRgn1Active);
    EXPECT_DOUBLE_EQ(spectrum.RtSpecOtherInfo().RtSpecOtherStructInfo().BkgRgn1HiTime, s.backgroundHigh);

    const auto& chro = inst.RealTimeChroInfo();
    EXPECT_EQ(chro.RealTimeChroInfoStructInfo().Splits, s.chroSplits);
    EXPECT_EQ(chro.XAxisParm().Title(), "Time (min)");
    // The display scale is fixed whatever the file stored.
    EXPECT_TRUE(chro.RtChroNormInfo().FixScale());
    EXPECT_DOUBLE_EQ(chro.RtChroNormInfo().IntensityMax(), 100.0);
    const auto& label = chro.RtChroLabelInfo().RtChroLabelStructInfo();
    EXPECT_EQ(label.LabelTime, s.labelTime);
    EXPECT_DOUBLE_EQ(label.LabelThreshold, s.labelThreshold);
    // At revision 14 the flag is not in the file and has to read false whatever the fixture asks
    // for. At 24 it has to equal the fixture's value.
    EXPECT_EQ(label.LabelArea, revision >= 15 && s.labelArea);
    EXPECT_EQ(chro.RtChroOtherInfo().RtChroOtherStructInfo().SmoothingPts, s.smoothingPoints);
    EXPECT_DOUBLE_EQ(chro.RtChroStyleInfo().RtChroStyleStructInfo().Elevation, s.elevation);
    ASSERT_EQ(chro.ChroTraceInfo().size(), 1u);
    const auto& trace = chro.ChroTraceInfo()[0];
    EXPECT_TRUE(trace.ChroTraceStructInfo().Enable);
    EXPECT_EQ(trace.ChroTraceStructInfo().TraceType, s.traceType);
    EXPECT_EQ(trace.ChroTraceStructInfo().TraceColor, s.traceColor);
    ASSERT_EQ(trace.MassRanges().size(), 1u);
    EXPECT_DOUBLE_EQ(trace.MassRanges()[0].LowMass, s.traceRange.first);
    EXPECT_DOUBLE_EQ(trace.MassRanges()[0].HighMass, s.traceRange.second);
    // A second range list is stored only from revision 25, so it stays empty at both revisions
    // used here.
    EXPECT_TRUE(trace.MassRanges2().empty());
  }
  // Without an instrument file the decoder holds none.
  const TempFile bare(ExampleLegacyFile(false).Build());
  const auto reader = Open(bare);
  const auto decoder =
      std::dynamic_pointer_cast<const Mirevo::DataModel::OldVarqFile>(reader->Loader()->LegacyDecoder());
  // The decoder itself is still there in this case; only its instrument file information is
  // absent.
  ASSERT_TRUE(decoder);
  EXPECT_FALSE(decoder->InstrumentFileInfo());
}

TEST_F(LegacyRawFileTest, ControllerTableDescribesTheConvertedDevices) {
  LegacyRawFileFixture::Layout layout;
  // Build also fills in the layout with the positions it used, so the offset below follows the
  // builder and is not a fixed number.
  const TempFile file(ExampleLegacyFile(true).Build(&layout));
  const auto reader = Open(file);
  const auto& controllers = reader->Loader()->RawFileInformation()->VirtualControllers();
  ASSERT_EQ(controllers.size(), 2u);
  EXPECT_EQ(controllers[0].VirtualDeviceType(), Mirevo::Facade::Constants::VirtualDeviceTypes::MsDevice);
  // The offset is a sum: twice the packet start, plus the spectrum position, plus the status-log
  // position. Positions of 100, 40 and 60 would give 300. Each term is widened to 64 bits before
  // it is added, so the sum cannot wrap in a narrower type.
  EXPECT_EQ(controllers[0].Offset(),
            2 * static_cast<std::int64_t>(layout.packetStart) + static_cast<std::int64_t>(layout.spectPos) +
                static_cast<std::int64_t>(layout.statusLogPos));
  EXPECT_EQ(controllers[1].VirtualDeviceType(), Mirevo::Facade::Constants::VirtualDeviceTypes::MsAnalogDevice);
  // Only the MS controller carries a sum of positions; the analog one reports 0.
  EXPECT_EQ(controllers[1].Offset(), 0);
  EXPECT_FALSE(reader->Loader()->RawFileInformation()->IsInAcquisition());
  EXPECT_EQ(reader->Loader()->Sequence()->SampleName(), "sample 1");
}

}  // namespace
}  // namespace VelmorPexton::Testing
