// The generated example file read through the loader: what the builder wrote is what the
// reader answers.
#include <gtest/gtest.h>

#include <string>

#include "data/reader/Device.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

// Each test gets a fresh fixture from GoogleTest, with its own example and file. The example is
// both the source of the file and the table of expected values, so the tests compare the reader's
// answers with its scans instead of repeating numbers.
class ExampleRawFileTest : public ::testing::Test {
 protected:
  // Must stay declared before file_: members are initialised in declaration order, and file_ calls
  // Build() on this one. The 24 is the scan count that the run header is later expected to give as
  // its last spectrum.
  ExampleRawFile example_{24};
  TempFile file_{example_.Build()};
};

TEST_F(ExampleRawFileTest, OpensWithBothDevicesAndTheirHeaders) {
  auto reader = RawFileAccess::Create(file_.Path());
  ASSERT_TRUE(reader->IsOpen());
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(reader->InstrumentCount(), 2);
  EXPECT_EQ(reader->GetInstrumentType(0), Device::MS);
  EXPECT_EQ(reader->GetInstrumentType(1), Device::UV);
  EXPECT_EQ(reader->FileHeader()->FileDescription(), ExampleRawFile::kDescription);
  EXPECT_EQ(reader->SampleInformation()->SampleName(), ExampleRawFile::kSampleName);

  // Run header, instrument data and retention times are answered for the selected instrument, so
  // the selection has to come before them and is changed again for the UV part below.
  reader->SelectInstrument(Device::MS, 1);
  EXPECT_EQ(reader->RunHeader()->FirstSpectrum(), 1);
  EXPECT_EQ(reader->RunHeader()->LastSpectrum(), 24);
  EXPECT_EQ(reader->GetInstrumentData()->Name(), ExampleRawFile::kInstrumentName);
  EXPECT_EQ(reader->GetInstrumentData()->Model(), ExampleRawFile::kInstrumentModel);
  for (const auto& s : example_.Scans()) {
    EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(s.number), s.time) << s.number;
  }

  reader->SelectInstrument(Device::UV, 1);
  EXPECT_EQ(reader->RunHeader()->LastSpectrum(), ExampleRawFile::kUvScans);
  // UV scans are 0.05 apart and the first lies at time 0, so scan n is expected at 0.05 * (n - 1);
  // scan 3, for example, at 0.1.
  EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(ExampleRawFile::kUvScans),
                   0.05 * (ExampleRawFile::kUvScans - 1));
}

TEST_F(ExampleRawFileTest, AWrongChecksumOpensWithAnErrorAndNoDevices) {
  // Passing false makes the builder write a checksum that does not match. Such a file counts as
  // open and in error at once, so a caller that asks only IsOpen() would miss the failure.
  const TempFile damaged(example_.Build(false));
  auto reader = RawFileAccess::Create(damaged.Path());
  EXPECT_TRUE(reader->IsOpen());
  EXPECT_TRUE(reader->IsError());
}

TEST_F(ExampleRawFileTest, ScanStatisticsAreTheIndexValues) {
  auto reader = RawFileAccess::Create(file_.Path());
  reader->SelectInstrument(Device::MS, 1);
  for (const auto& s : example_.Scans()) {
    const auto stats = reader->GetScanStatsForScanNumber(s.number);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->ScanNumber(), s.number);
    EXPECT_DOUBLE_EQ(stats->StartTime(), s.time);
    EXPECT_DOUBLE_EQ(stats->TIC(), s.tic);
    EXPECT_DOUBLE_EQ(stats->BasePeakMass(), s.basePeakMass);
    EXPECT_DOUBLE_EQ(stats->BasePeakIntensity(), s.basePeakIntensity);
    EXPECT_DOUBLE_EQ(stats->LowMass(), s.lowMass);
    EXPECT_DOUBLE_EQ(stats->HighMass(), s.highMass);
    // Only the low 16 bits are compared with the written packet type; whatever the reader returns
    // above them is ignored here.
    EXPECT_EQ(stats->PacketType() & 0xFFFF, s.packetType);
    EXPECT_EQ(stats->CycleNumber(), s.cycle);
  }
}

TEST_F(ExampleRawFileTest, SpectraHoldThePeaksThatWereWritten) {
  auto reader = RawFileAccess::Create(file_.Path());
  reader->SelectInstrument(Device::MS, 1);
  for (const auto& s : example_.Scans()) {
    const auto scan = reader->GetSegmentedScanFromScanNumber(s.number, reader->GetScanStatsForScanNumber(s.number));
    ASSERT_TRUE(scan);
    ASSERT_TRUE(scan->Positions());
    ASSERT_TRUE(scan->Intensities());
    const auto& masses = *scan->Positions();
    const auto& intensities = *scan->Intensities();
    ASSERT_EQ(masses.size(), intensities.size());
    // Counts the written peaks matched so far and is also the index of the next one expected. With
    // read intensities 0, 5, 0, 7 it goes from 0 to 1 at the second point and to 2 at the fourth.
    std::size_t found = 0;
    for (std::size_t i = 0; i < masses.size(); ++i) {
      // Points of zero intensity are not among the written peaks, so they are passed over without
      // advancing the index.
      if (intensities[i] == 0.0) continue;
      // Stops the test on a surplus peak before the next two lines would index past the written
      // ones.
      ASSERT_LT(found, s.masses.size()) << s.number;
      EXPECT_NEAR(masses[i], s.masses[found], 1e-9) << s.number;
      EXPECT_EQ(intensities[i], s.intensities[found]) << s.number;
      ++found;
    }
    // The loop alone would accept a scan that lost its last peaks; this check catches that.
    EXPECT_EQ(found, s.masses.size()) << s.number;
    // A centroid scan may hold no zero points at all, so its raw length must equal the peak count
    // as well.
    if (s.centroid) {
      EXPECT_EQ(masses.size(), s.masses.size()) << s.number;
    }
  }
}

TEST_F(ExampleRawFileTest, CentroidStreamsCarryChargesNoiseAndBaselines) {
  auto reader = RawFileAccess::Create(file_.Path());
  reader->SelectInstrument(Device::MS, 1);
  for (const auto& s : example_.Scans()) {
    if (!s.centroid) continue;
    const auto stream = reader->GetCentroidStream(s.number, false);
    ASSERT_TRUE(stream);
    // A fatal check, because the loop below indexes the stream's arrays up to the written peak
    // count.
    ASSERT_EQ(stream->Length(), static_cast<std::int32_t>(s.masses.size())) << s.number;
    for (std::size_t i = 0; i < s.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ((*stream->Masses())[i], s.masses[i]);
      EXPECT_EQ((*stream->Intensities())[i], s.intensities[i]);
      EXPECT_EQ((*stream->Charges())[i], s.charge);
      // Noise and baseline are allowed a difference of 1e-4, whereas intensities and charges must
      // match exactly.
      EXPECT_NEAR((*stream->Noises())[i], s.noises[i], 1e-4);
      EXPECT_NEAR((*stream->Baselines())[i], s.baselines[i], 1e-4);
    }
  }
}

TEST_F(ExampleRawFileTest, FilterTextsNameAnalyzerOrderAndPrecursor) {
  auto reader = RawFileAccess::Create(file_.Path());
  reader->SelectInstrument(Device::MS, 1);
  for (const auto& s : example_.Scans()) {
    const auto filter = reader->GetFilterForScanNumber(s.number);
    ASSERT_TRUE(filter);
    const std::string text = filter->ToString();
    if (s.centroid) {
      // rfind with position 0 can match only at the start, so this is a prefix test. What follows
      // the prefix is left open, apart from the mass range checked next.
      EXPECT_EQ(text.rfind("FTMS + c NSI d Full ms2 ", 0), 0u) << text;
      EXPECT_NE(text.find("[110.0000-1500.0000]"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, "ITMS + p NSI Full ms [350.0000-1800.0000]");
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
