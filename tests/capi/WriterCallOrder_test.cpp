// Writer calls made in an order or with values the file cannot hold: each is refused with its
// reason, or the file the writers save reads back through the C functions with every device
// and scan that was written.
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capi/NativeApi.h"
#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/UvScanIndex.h"
#include "tests/support/TempFile.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"
#include "writer/file/RawFileWriter.h"
#include "writer/packing/PeakData.h"

namespace VelmorPexton::Testing {
namespace {

namespace fs = std::filesystem;
namespace Business = Corvane::Data::Business;
using Business::Device;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::MakeSharedArray;
using Corvane::Mirevo::Writers::IRawFileWriter;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::PeakData;
using Corvane::Mirevo::Writers::RawFileWriterAdapter;
using Corvane::Mirevo::Writers::UvDeviceWriter;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// FT masses are rebuilt from frequencies as 1e6 / f.
const std::vector<double> kCalibrators = {0, 0, 1e6, 0, 0};

// A scan of `packetType` at `time` minutes with the given points, each also a centroid.
std::shared_ptr<Business::MsInstrumentData> Scan(std::int32_t packetType, double time,
                                                 const std::vector<std::pair<double, double>>& points) {
  std::vector<double> masses, intensities, frequencies;
  std::vector<Business::LabelPeak> peaks;
  for (const auto& [m, i] : points) {
    masses.push_back(m);
    intensities.push_back(i);
    // Inverts the 1e6 / f calibration, so a mass of 250 becomes frequency 4000 and is rebuilt as
    // 1e6 / 4000 = 250. The calibrators and this formula have to change together.
    frequencies.push_back(1e6 / m);
    Business::LabelPeak peak;
    peak.SetMass(m);
    peak.SetIntensity(i);
    peak.SetCharge(1);
    peak.SetResolution(60000);
    peaks.push_back(peak);
  }
  auto data = std::make_shared<Business::MsInstrumentData>();
  auto scan = std::make_shared<Business::SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<Corvane::Data::PeakOptions>(masses.size())));
  // One segment holds every point, so the segment sizes add up to the length of the mass array:
  // four points give {4}. The test of several segments overwrites this and the range below.
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{static_cast<std::int32_t>(masses.size())}));
  scan->SetRanges(MakeSharedArray(std::vector<Business::Range>{Business::Range(50, 1000)}));
  data->SetScanData(scan);
  if (packetType == 21) data->SetFrequencies(MakeSharedArray(frequencies));
  // Types 18 and above also carry the points as centroids, and type 21 alone adds frequencies. Of
  // the types tested here, 1, 2, 15 and 17 therefore have nothing but the segmented scan.
  if (packetType >= 18) {
    auto stream = std::make_shared<Business::CentroidStream>();
    stream->SetLabelPeaks(peaks);
    data->SetCentroidData(stream);
  }
  auto statistics = std::make_shared<Business::ScanStatistics>();
  statistics->SetPacketType(packetType);
  statistics->SetStartTime(time);
  statistics->SetLowMass(50);
  statistics->SetHighMass(1000);
  statistics->SetTIC(100);
  data->SetStatisticsData(statistics);
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->AddMassRange(Business::Range(50, 1000));
  // The scan's event repeats the mass range and calibrators that Prepare puts in the run's event
  // table, so both describe the same calibration.
  for (const double c : kCalibrators) event->AddMassCalibrator(c);
  data->SetEventData(event);
  return data;
}

// Gives each item its own shared copy, in the order listed, so that the callers can write headers
// as plain braced lists.
std::vector<std::shared_ptr<Business::HeaderItem>> Items(const std::vector<Business::HeaderItem>& items) {
  std::vector<std::shared_ptr<Business::HeaderItem>> out;
  for (const auto& item : items) out.push_back(std::make_shared<Business::HeaderItem>(item));
  return out;
}

// Hands over identity, headers, run information and scan events in a single call and returns the
// writer's own verdict, which lets the tests print ErrorMessage when preparation fails. It has to
// succeed before a test writes scans to the device.
bool Prepare(MassSpecDeviceWriter& ms) {
  Business::InstrumentData identity;
  identity.SetName("Orbital trap");
  Business::MassSpecGenericHeaders headers;
  headers.SetStatusLogHeader(Items({{"Ready:", GenericDataTypes::YESNO, 0}}));
  headers.SetTrailerExtraHeader(Items({{"Charge State:", GenericDataTypes::LONG, 0}}));
  headers.SetTuneHeader(Items({{"Spray Voltage (kV):", GenericDataTypes::DOUBLE, 2}}));
  Business::MassSpecRunHeaderInfo runInfo;
  runInfo.SetExpectedRunTime(10.0);
  Business::ScanEventsBuilder events;
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->AddMassRange(Business::Range(50, 1000));
  for (const double c : kCalibrators) event->AddMassCalibrator(c);
  // The run has one segment with one event, built with the same range and calibrators as the
  // events Scan attaches.
  events.AddSegment({event});
  return ms.PrepareForRun(&identity, &headers, &runInfo, &events);
}

bool Prepare(UvDeviceWriter& uv) {
  Business::InstrumentData identity;
  identity.SetName("UV detector");
  return uv.PrepareForRun(identity, 10.0, {});
}

// The number n sets both the time and the values, so each scan can be told from the others: n = 2
// gives 0.2 minutes, channel values 2 and 4, and a TIC of 6, their sum. The number of values must
// match the channel count of 2.
bool WriteUvScan(UvDeviceWriter& uv, int n) {
  Business::UvScanIndex index;
  index.SetNumberOfChannels(2);
  index.SetIsUniformTime(true);
  index.SetStartTime(0.1 * n);
  index.SetTIC(3.0 * n);
  const std::vector<double> values{1.0 * n, 2.0 * n};
  return uv.WriteInstData(&values, &index);
}

// A raw file in a scratch folder with its file-level records saved, ready for devices.
struct AcquiredRun {
  // Declared before the writer because members are initialised in this order: the folder must
  // exist when the writer's path is built from it, and it is destroyed only after the writer.
  TempFolder folder;
  std::unique_ptr<IRawFileWriter> writer = RawFileWriterAdapter::GetRawFileWriter(folder / "run.raw", false, false);
  // EXPECT is used because a fatal ASSERT returns from the enclosing function, which GoogleTest
  // does not allow in a constructor. A failed save is reported and the test goes on.
  AcquiredRun() { EXPECT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage(); }
  ~AcquiredRun() {
    // A failed ASSERT leaves the test early, and the writer is still disposed here. After Finish
    // this is a second Dispose on the same writer, so Dispose has to tolerate being repeated.
    if (writer) writer->Dispose();
  }
  // The full save after every device has ended; the path of the saved file.
  std::string Finish() {
    EXPECT_TRUE(writer->SaveRawFile(false)) << writer->ErrorMessage();
    // The name is copied out before Dispose, and the writer is disposed before the caller opens
    // the file for reading.
    const std::string path = writer->RawFileName();
    writer->Dispose();
    return path;
  }
};

// The points that scan `scan` of the selected device gives back through get_spectrum, or
// nullopt when the call fails.
std::optional<std::vector<std::pair<double, double>>> Spectrum(int h, int scan) {
  std::vector<double> masses(64), intensities(64);
  const int n = get_spectrum(h, scan, masses.data(), intensities.data(), 64);
  // A negative count means failure and becomes nullopt, which keeps it apart from a scan that was
  // read but has no points.
  if (n < 0) return std::nullopt;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < n; ++i) {
    // Points of zero intensity are dropped, since a stored profile may return them around the real
    // ones. The tests give only positive intensities, so the remaining count can be compared with
    // the number of points written.
    if (intensities[static_cast<std::size_t>(i)] > 0) points.emplace_back(masses[i], intensities[i]);
  }
  return points;
}

TEST(WriterCallOrderTest, AScanIndexNeedsItsScansDataFirst) {
  const std::vector<std::pair<double, double>> a{{150.25, 1000.0}, {250.5, 500.0}};
  const std::vector<std::pair<double, double>> b{{300.5, 70.0}};
  struct Case {
    const char* name;
    // 'D' a whole scan (data and index), 'P' packets only, 'I' an index only; scans a, then b.
    const char* calls;
    int refused;  // the first call refused (-1 none); the writer refuses every call after it
    std::vector<std::vector<std::pair<double, double>>> scans;  // what the saved scans read back as
  } const cases[] = {
      {"index before the first data", "IDD", 0, {}},
      {"an index alone after a whole scan", "DID", 1, {a}},
      {"a second index for the same packets", "PIID", 2, {a}},
      {"packets, then their index", "PIPI", -1, {a, b}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcquiredRun run;
    {
      // The order matters: file-level save, device constructor, RefreshViewOfFile, Prepare, scans,
      // the device's Dispose, and then the full save. The tests here keep to it, apart from the
      // one in which a device joins late.
      MassSpecDeviceWriter ms(-1, run.writer->RawFileName(), true, 66, 24, 1);
      ASSERT_TRUE(run.writer->RefreshViewOfFile()) << run.writer->ErrorMessage();
      ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
      int scans = 0;
      for (int k = 0; c.calls[k] != '\0'; ++k) {
        const char call = c.calls[k];
        const auto scan = Scan(20, 0.1 * (scans + 1), scans == 0 ? a : b);
        bool ok = false;
        if (call == 'D') {
          ok = ms.WriteInstData(scan.get());
        } else if (call == 'P') {
          std::optional<std::vector<std::uint8_t>> index;
          const auto bytes = PeakData::ConvertRawScanIntoPackets(*scan, index);
          ok = ms.WriteInstData(bytes, Corvane::Data::SpectrumPacketType::FtCentroid);
        } else {
          ok = ms.WriteInstScanIndex(*scan->StatisticsData(), nullptr);
        }
        // Packets alone do not complete a scan, so the count moves only when an index, or a whole
        // scan, is accepted.
        if (call != 'P' && ok) ++scans;
        // Calls before `refused` must succeed and all from it on must fail. In "PIID" calls 0 and
        // 1 pass, the second index at 2 is refused, and the whole scan at 3 fails too although it
        // would be valid by itself. The reason is compared only at the first refusal.
        ASSERT_EQ(ok, c.refused < 0 || k < c.refused) << k << ": " << ms.ErrorMessage();
        if (k == c.refused) {
          EXPECT_EQ(ms.ErrorMessage(),
                    "A scan index needs its scan's data first: no data was written since the previous scan index.");
        }
      }
      ms.Dispose();
    }
    const std::string path = run.Finish();
    const int h = open_raw_file(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(is_error(h), 0);
    // A refusal must not spoil what came before it: "DID" still reads back scan a, and "IDD" gives
    // a file that opens without error and has no scans.
    ASSERT_EQ(get_num_scans(h), static_cast<int>(c.scans.size()));
    for (std::size_t s = 0; s < c.scans.size(); ++s) {
      const int scan = static_cast<int>(s) + 1;
      EXPECT_DOUBLE_EQ(get_scan_rt(h, scan), 0.1 * scan);
      const auto points = Spectrum(h, scan);
      ASSERT_TRUE(points.has_value()) << scan;
      // Fatal, because the loop below indexes both lists by the same k.
      ASSERT_EQ(points->size(), c.scans[s].size()) << scan;
      for (std::size_t k = 0; k < points->size(); ++k) {
        EXPECT_NEAR((*points)[k].first, c.scans[s][k].first, 1e-6) << scan;
        EXPECT_NEAR((*points)[k].second, c.scans[s][k].second, 1e-3) << scan;
      }
    }
    close_raw_file(h);
  }
}

TEST(WriterCallOrderTest, ADeviceNeverPreparedIsLeftOutAndTheOthersReadBack) {
  struct Case {
    const char* name;
    bool prepareMs, prepareUv;
    int instruments;
  } const cases[] = {
      {"mass spectrometer alone, never prepared", false, false, 0},
      {"UV detector never prepared beside a prepared mass spectrometer", true, false, 1},
      {"mass spectrometer never prepared beside a prepared UV detector", false, true, 1},
      {"both prepared", true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcquiredRun run;
    {
      // Both devices join in every row, the mass spectrometer first, which makes them controllers
      // 0 and 1 in the warnings checked below. The rows differ only in which of them is prepared.
      MassSpecDeviceWriter ms(-1, run.writer->RawFileName(), true, 66, 24, 1);
      UvDeviceWriter uv(Device::UV, -1, run.writer->RawFileName(), true, 2, 66);
      ASSERT_TRUE(run.writer->RefreshViewOfFile()) << run.writer->ErrorMessage();
      if (c.prepareMs) {
        ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
        // Three scans here against two for the UV detector, so reading the wrong device shows up
        // in the scan count. Scan 2, for example, has one point at mass 102 with intensity 20.
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(ms.WriteInstData(Scan(20, 0.1 * i, {{100.0 + i, 10.0 * i}}).get()));
      }
      if (c.prepareUv) {
        ASSERT_TRUE(Prepare(uv)) << uv.ErrorMessage();
        for (int n = 1; n <= 2; ++n) ASSERT_TRUE(WriteUvScan(uv, n)) << uv.ErrorMessage();
      }
      // Disposed even when never prepared, since the full save comes after every device has ended.
      ms.Dispose();
      uv.Dispose();
    }
    // Finish is not used here because it disposes the writer and returns only the path, while the
    // warnings have to be read from the writer after the save.
    ASSERT_TRUE(run.writer->SaveRawFile(false)) << run.writer->ErrorMessage();
    const std::string warnings = run.writer->WarningMessage();
    // Comparing the search result with !prepareMs checks both directions: the warning must appear
    // for an unprepared device and must be absent for a prepared one.
    EXPECT_EQ(warnings.find("Device left out of the file: controller 0 (MsDevice) was never prepared") !=
                  std::string::npos,
              !c.prepareMs)
        << warnings;
    EXPECT_EQ(warnings.find("Device left out of the file: controller 1 (UvDevice)") != std::string::npos,
              !c.prepareUv)
        << warnings;
    const std::string path = run.writer->RawFileName();
    run.writer->Dispose();

    const int h = open_raw_file(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(is_error(h), 0);
    EXPECT_EQ(in_acquisition(h), 0);
    EXPECT_EQ(get_instrument_count(h), c.instruments);
    if (c.prepareMs) {
      // Scan counts and spectra refer to the selected device, so each device is selected before it
      // is queried.
      select_instrument(h, static_cast<int>(Device::MS), 1);
      ASSERT_EQ(get_num_scans(h), 3);
      for (int i = 1; i <= 3; ++i) {
        const auto points = Spectrum(h, i);
        ASSERT_TRUE(points.has_value() && points->size() == 1u) << i;
        EXPECT_NEAR(points->front().first, 100.0 + i, 1e-6) << i;
      }
    }
    if (c.prepareUv) {
      select_instrument(h, static_cast<int>(Device::UV), 1);
      ASSERT_EQ(get_num_scans(h), 2);
      for (int n = 1; n <= 2; ++n) EXPECT_DOUBLE_EQ(get_scan_rt(h, n), 0.1 * n) << n;
    }
    close_raw_file(h);
  }
}

TEST(WriterCallOrderTest, NonFiniteValuesAreRefusedOrReadBackAsPoints) {
  const std::int32_t types[] = {1, 2, 15, 17, 24, 18, 19, 20, 21};
  struct Case {
    const char* name;
    double mass, intensity;  // of the middle point of three
    bool accepted;
  } const cases[] = {
      {"finite values", 300.001, 20.0, true},
      {"infinite intensity", 300.001, kInf, true},
      {"NaN mass", kNaN, 20.0, false},
      {"infinite mass", kInf, 20.0, false},
      {"negative infinite mass", -kInf, 20.0, false},
      {"NaN intensity", 300.001, kNaN, false},
  };
  for (const std::int32_t type : types) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", packet type " + std::to_string(type));
      AcquiredRun run;
      {
        MassSpecDeviceWriter ms(-1, run.writer->RawFileName(), true, 66, 24, 1);
        ASSERT_TRUE(run.writer->RefreshViewOfFile()) << run.writer->ErrorMessage();
        ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
        // The neighbours at 300.0 and 300.002 are finite, so a refusal can only come from the
        // middle point.
        const bool written =
            ms.WriteInstData(Scan(type, 0.1, {{300.0, 10.0}, {c.mass, c.intensity}, {300.002, 30.0}}).get());
        ASSERT_EQ(written, c.accepted) << ms.ErrorMessage();
        if (!c.accepted) {
          // The middle of three points has index 1 counted from zero, hence " 1 of the scan is ".
          // The text before and between the two matched pieces is left unchecked, as it depends on
          // the case.
          EXPECT_NE(ms.ErrorMessage().find(" 1 of the scan is "), std::string::npos) << ms.ErrorMessage();
          EXPECT_NE(ms.ErrorMessage().find(", which a stored spectrum cannot hold."), std::string::npos)
              << ms.ErrorMessage();
        }
        ms.Dispose();
      }
      const std::string path = run.Finish();
      const int h = open_raw_file(path.c_str());
      ASSERT_GT(h, 0);
      // A refused scan leaves a prepared device without scans, and the file must still save and
      // open.
      ASSERT_EQ(get_num_scans(h), c.accepted ? 1 : 0);
      if (c.accepted) {
        std::vector<double> masses(64), intensities(64);
        const int n = get_spectrum(h, 1, masses.data(), intensities.data(), 64);
        // Every point given comes back, at its mass.
        std::vector<double> found;
        for (int i = 0; i < n; ++i) {
          // Infinity is greater than zero, so the point with infinite intensity is counted as
          // well; only its mass is checked, not the intensity that comes back.
          if (intensities[static_cast<std::size_t>(i)] > 0) found.push_back(masses[static_cast<std::size_t>(i)]);
        }
        ASSERT_EQ(found.size(), 3u);
        // The tolerance is a tenth of the 0.001 spacing between the points, so a neighbour's mass
        // cannot pass for the middle one.
        EXPECT_NEAR(found[1], 300.001, 1e-4);
      }
      close_raw_file(h);
    }
  }
}

// A file saved in full has its device sections laid one after another; a device that joins
// afterwards cannot be stitched into it, so every later save is refused with the reason.
TEST(WriterCallOrderTest, ADeviceThatJoinsAFileSavedInFullIsRefused) {
  AcquiredRun run;
  // This full save happens with no device attached, and the one created below joins only
  // afterwards.
  ASSERT_TRUE(run.writer->SaveRawFile(false)) << run.writer->ErrorMessage();
  {
    MassSpecDeviceWriter ms(-1, run.writer->RawFileName(), true, 66, 24, 1);
    ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
    // The late device itself is prepared and takes a scan without complaint; the refusal appears
    // only when the file writer saves.
    ASSERT_TRUE(ms.WriteInstData(Scan(17, 0.1, {{300.0, 10.0}, {300.5, 20.0}}).get())) << ms.ErrorMessage();
    ms.Dispose();
  }
  EXPECT_FALSE(run.writer->SaveRawFile(false));
  EXPECT_NE(run.writer->ErrorMessage().find("a device that joined after that save cannot be written into it"),
            std::string::npos)
      << run.writer->ErrorMessage();
  // The refusal stands: the writer does not save that file again.
  EXPECT_FALSE(run.writer->SaveRawFile(false));
}

// An FT profile is stored on one frequency grid for the whole scan, so a scan of several
// segments cannot be stored as written: the writer refuses it, where it used to store one
// whose later segments read back at other masses.
TEST(WriterCallOrderTest, AnFtProfileOfSeveralSegmentsIsRefused) {
  // The one-segment pass is the control: both passes use the same points and packet type, so the
  // segment layout alone decides the outcome.
  for (const bool twoSegments : {false, true}) {
    SCOPED_TRACE(twoSegments ? "two segments" : "one segment");
    AcquiredRun run;
    {
      MassSpecDeviceWriter ms(-1, run.writer->RawFileName(), true, 66, 24, 1);
      ASSERT_TRUE(run.writer->RefreshViewOfFile()) << run.writer->ErrorMessage();
      ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
      auto data = Scan(21, 0.1, {{150.25, 1000.0}, {150.2501, 500.0}, {300.5, 70.0}, {300.5002, 35.0}});
      if (twoSegments) {
        const auto scan = data->ScanData();
        ASSERT_NE(scan, nullptr);
        // The sizes add up to the four points and the ranges meet at 200, between the pair near
        // 150.25 and the pair near 300.5. The layout is consistent, so the refusal is about the
        // number of segments.
        scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{2, 2}));
        scan->SetRanges(
            MakeSharedArray(std::vector<Business::Range>{Business::Range(50, 200), Business::Range(200, 1000)}));
      }
      const bool written = ms.WriteInstData(data.get());
      EXPECT_EQ(written, !twoSegments) << ms.ErrorMessage();
      if (twoSegments) {
        EXPECT_NE(ms.ErrorMessage().find("An FT profile scan of several segments cannot be stored"),
                  std::string::npos)
            << ms.ErrorMessage();
      }
      ms.Dispose();
    }
    const std::string path = run.Finish();
    const int h = open_raw_file(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(get_num_scans(h), twoSegments ? 0 : 1);
    if (!twoSegments) {
      const auto points = Spectrum(h, 1);
      ASSERT_TRUE(points.has_value());
      // Exactly four positive points show that the close pairs, 0.0001 and 0.0002 apart, were not
      // merged on the frequency grid.
      ASSERT_EQ(points->size(), 4u);
      EXPECT_NEAR(points->front().first, 150.25, 1e-3);
    }
    close_raw_file(h);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
