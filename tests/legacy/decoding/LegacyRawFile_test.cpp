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
#include "tests/support/LegacyRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane;
using Mirevo::Readers::RawFileAccess;
using Texts = std::vector<std::string>;

class LegacyRawFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  static std::shared_ptr<RawFileAccess> Open(const TempFile& file) {
    auto reader = RawFileAccess::Create(file.Path());
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
    return reader;
  }
};

// Mass, intensity pairs of a scan as the reader gives them.
std::vector<std::pair<double, double>> Peaks(RawFileAccess& reader, std::int32_t scan) {
  const auto s = reader.GetSegmentedScanFromScanNumber(scan);
  std::vector<std::pair<double, double>> peaks;
  const auto& masses = *s->Positions();
  const auto& intensities = *s->Intensities();
  for (std::size_t i = 0; i < masses.size(); ++i) peaks.emplace_back(masses[i], intensities[i]);
  return peaks;
}

TEST_F(LegacyRawFileTest, ScansOfEveryLayoutReadAsWritten) {
  for (const bool withInstrumentFile : {true, false}) {
    SCOPED_TRACE(withInstrumentFile ? "with an instrument file" : "without an instrument file");
    const auto fixture = ExampleLegacyFile(withInstrumentFile);
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    // The analog input of scan 2 gives the second device; without an instrument file it is
    // always there.
    EXPECT_EQ(reader->GetInstrumentCountOfType(Data::Business::Device::MS), 1);
    EXPECT_EQ(reader->GetInstrumentCountOfType(Data::Business::Device::MSAnalog), 1);
    reader->SelectInstrument(Data::Business::Device::MS, 1);
    const auto header = reader->RunHeaderEx();
    EXPECT_EQ(header->FirstSpectrum(), 1);
    EXPECT_EQ(header->LastSpectrum(), 3);
    for (std::int32_t scan = 1; scan <= 3; ++scan) {
      const auto& s = fixture.scans[static_cast<std::size_t>(scan - 1)];
      SCOPED_TRACE(scan);
      std::vector<std::pair<double, double>> expected;
      for (const auto& [mass, intensity] : s.peaks) expected.emplace_back(mass, intensity);
      EXPECT_EQ(Peaks(*reader, scan), expected);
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
    ASSERT_EQ(event->MassCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(event->GetMass(0)), 500.5f);
    EXPECT_EQ(reader->GetFilterForScanNumber(1)->MSOrder(), Data::FilterEnums::MSOrderType::Ms);
  }
}


TEST_F(LegacyRawFileTest, TrailerTuneAndStatusValuesReadAsWritten) {
  const TempFile file(ExampleLegacyFile(true).Build());
  const auto reader = Open(file);
  reader->SelectInstrument(Data::Business::Device::MS, 1);
  EXPECT_EQ(reader->GetTrailerExtraValues(1, true),
            (Texts{"3", "12.50", "1", "1", "0.25", "0.00", "Low", "No", "No", "0"}));
  EXPECT_EQ(reader->GetTrailerExtraValues(2, true),
            (Texts{"3", "12.50", "1", "2", "0.25", "0.00", "Low", "Yes", "Yes", "0"}));

  ASSERT_EQ(reader->GetTuneDataCount(), 1);
  EXPECT_EQ(reader->GetTuneDataValues(0, true)->Values(),
            (Texts{"10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00", "140.00", "80.00", "90.00",
                   "100.00", "110.00", "120.00", "130.00", "50.00", "10.00", "Centroid", "Esi", "Positive", "1",
                   "1000000.00", "2", "2000000.00", "3", "3000000.00", "4", "4000000.00"}));

  ASSERT_EQ(reader->GetStatusLogEntriesCount(), 2);
  const auto labels = reader->GetStatusLogHeaderInformation();
  ASSERT_EQ(labels.size(), 96u);
  struct Expect {
    std::size_t item;
    const char* label;
    const char* first;
    const char* second;
  };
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
  const auto first = reader->GetStatusLogValues(0, true);
  const auto second = reader->GetStatusLogValues(1, true);
  EXPECT_FLOAT_EQ(static_cast<float>(first->RetentionTime()), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(second->RetentionTime()), 1.1f);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.label);
    EXPECT_EQ(labels[e.item]->Label(), e.label);
    EXPECT_EQ(first->Values().at(e.item), e.first);
    EXPECT_EQ(second->Values().at(e.item), e.second);
  }
}


TEST_F(LegacyRawFileTest, AuditTrailOfTheInstrumentFile) {
  const auto fixture = ExampleLegacyFile(true);
  const TempFile file(fixture.Build());
  const auto trail = Open(file)->Loader()->AuditTrailInfo();
  const auto& written = fixture.instrumentFile->audit;
  ASSERT_EQ(trail->AuditDataInfo().size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto& entry = *trail->AuditDataInfo()[i];
    EXPECT_EQ(entry.Comment(), written[i].comment);
    EXPECT_EQ(entry.WhatChanged(), written[i].whatChanged);
    EXPECT_EQ(entry.Time().TimeStamp, written[i].time.timeStamp);
    EXPECT_EQ(entry.TimeChanged().UserName(), written[i].time.userName);
    EXPECT_EQ(entry.TimeChanged().WindowsLogin(), written[i].time.windowsLogin);
  }
  // Without an instrument file there is no trail.
  const TempFile bare(ExampleLegacyFile(false).Build());
  EXPECT_TRUE(Open(bare)->Loader()->AuditTrailInfo()->AuditDataInfo().empty());
}


std::vector<double> AnalogValues(RawFileAccess& reader, std::int32_t scan) {
  reader.SelectInstrument(Data::Business::Device::MSAnalog, 1);
  const auto s = reader.GetSegmentedScanFromScanNumber(scan);
  return *s->Intensities();
}

TEST_F(LegacyRawFileTest, AnalogChannelsBecomeASecondDevice) {
  struct Case {
    const char* name;
    bool instrumentFile;
    std::array<bool, 4> declared;
    bool analogInput;
    std::int32_t devices;
    std::vector<double> scan2;
  };
  const Case cases[] = {
      {"no instrument file: all four channels", false, {}, true, 2, {0.0, 500.0, 0.0, 0.0}},
      {"a channel found in one scan", true, {}, true, 2, {500.0}},
      {"a declared channel and a found one", true, {false, false, false, true}, true, 2, {500.0, 0.0}},
      {"no channel declared or found", true, {}, false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fixture = ExampleLegacyFile(c.instrumentFile);
    if (c.instrumentFile) fixture.instrumentFile->channelInUse = c.declared;
    // Just below the 3/256 threshold counts as no signal.
    if (!c.analogInput) fixture.scans[1].analog = {0.0117f, 0.0f, 0.0f, 0.0f};
    const TempFile file(fixture.Build());
    const auto reader = Open(file);
    EXPECT_EQ(static_cast<std::int32_t>(reader->Loader()->Devices().size()), c.devices);
    if (c.devices < 2) continue;
    // The channels of the converted device carry no unit, which the device takes as milli-units
    // and reports in micro-units: the written 0.5 reads as 500.
    EXPECT_EQ(AnalogValues(*reader, 2), c.scan2);
    EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(2), 630000 / 600000.0);
  }
}

TEST_F(LegacyRawFileTest, FilesWithoutTuneStatusOrSegmentsStillOpen) {
  struct Case {
    const char* name;
    LegacyRawFileFixture fixture;
    std::int32_t tunes, statuses, segments;
  };
  Case cases[] = {
      {"no tune records", ExampleLegacyFile(false), 0, 2, 0},
      {"no status records", ExampleLegacyFile(true), 1, 0, 1},
      {"procedure-driven method", ExampleLegacyFile(true), 1, 2, 0},
      {"no scans", ExampleLegacyFile(false), 1, 2, 0},
  };
  cases[0].fixture.tunes.clear();
  cases[1].fixture.statuses.clear();
  cases[2].fixture.instrumentFile->qivl = true;
  cases[3].fixture.scans.clear();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file(c.fixture.Build());
    const auto reader = Open(file);
    reader->SelectInstrument(Data::Business::Device::MS, 1);
    EXPECT_EQ(reader->GetTuneDataCount(), c.tunes);
    EXPECT_EQ(reader->GetStatusLogEntriesCount(), c.statuses);
    const auto devices = reader->Loader()->Devices();
    const auto ms = std::dynamic_pointer_cast<Mirevo::DataModel::MassSpecDevice>(devices.at(0)->FullDevice());
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->NumScanEventSegments(), c.segments);
    // Scans of a method without a segment table name their own events.
    if (!c.fixture.scans.empty()) {
      EXPECT_EQ(reader->GetScanEventForScanNumber(2)->MSOrder(), Data::FilterEnums::MSOrderType::Ms2);
    }
  }
}

TEST_F(LegacyRawFileTest, ControllerTableDescribesTheConvertedDevices) {
  LegacyRawFileFixture::Layout layout;
  const TempFile file(ExampleLegacyFile(true).Build(&layout));
  const auto reader = Open(file);
  const auto& controllers = reader->Loader()->RawFileInformation()->VirtualControllers();
  ASSERT_EQ(controllers.size(), 2u);
  EXPECT_EQ(controllers[0].VirtualDeviceType(), Mirevo::Facade::Constants::VirtualDeviceTypes::MsDevice);
  EXPECT_EQ(controllers[0].Offset(),
            2 * static_cast<std::int64_t>(layout.packetStart) + static_cast<std::int64_t>(layout.spectPos) +
                static_cast<std::int64_t>(layout.statusLogPos));
  EXPECT_EQ(controllers[1].VirtualDeviceType(), Mirevo::Facade::Constants::VirtualDeviceTypes::MsAnalogDevice);
  EXPECT_EQ(controllers[1].Offset(), 0);
  EXPECT_FALSE(reader->Loader()->RawFileInformation()->IsInAcquisition());
  EXPECT_EQ(reader->Loader()->Sequence()->SampleName(), "sample 1");
}

}  // namespace
}  // namespace VelmorPexton::Testing
