#include <algorithm>
#include <bit>
#include <cstring>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ScanEventsBuilder.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;
using ScanFunctionsTest = CapiTest;

TEST_F(ScanFunctionsTest, CountsTimesAndNearestScans) {
  const int h = Open(MakeFile());
  EXPECT_EQ(get_num_scans(h), 6);
  EXPECT_DOUBLE_EQ(get_scan_rt(h, 3), 1.2);
  EXPECT_EQ(is_centroid(h, 2), 1);
  EXPECT_EQ(is_centroid(h, 1), 0);
  EXPECT_EQ(get_scan_number_from_rt(h, 1.21), 3);
  // Scan 3 is order 2; scans 2 and 4 are order 2 and 1: the earlier order-1 neighbour wins
  // only at equal distance, so 4 (one step later) beats 1 (two steps earlier).
  EXPECT_EQ(get_ms1_scan_number_from_rt(h, 1.2), 4);
  EXPECT_EQ(get_ms1_scan_number_from_rt(h, 1.0), 1);
  EXPECT_EQ(get_ms2_scan_number_from_rt(h, 1.0, 0.0), 2);
  EXPECT_EQ(get_ms2_scan_number_from_rt(h, 1.45, 500.0), 6);  // 500.005 (scan 2) and 500.0 qualify
  EXPECT_EQ(get_ms2_scan_number_from_rt(h, 1.2, 500.0), 2);  // 500.02 (scan 3) does not
  EXPECT_EQ(get_ms2_scan_number_from_rt(h, 1.2, 700.0), -1);
}

TEST_F(ScanFunctionsTest, Ms1LookupTiesGoToTheEarlierScan) {
  auto file = MakeFile();
  // Orders 1, 2, 1 around scan 2.
  file->Devices[0].Scans[2].Event = MakeEvent(1, 4, 0);
  const int h = Open(file);
  EXPECT_EQ(get_ms1_scan_number_from_rt(h, 1.1), 1);
}

TEST_F(ScanFunctionsTest, Ms1LookupGivesUpAfter99Steps) {
  auto file = MakeFile();
  auto& scans = file->Devices[0].Scans;
  scans.clear();
  for (int i = 1; i <= 250; ++i) file->Devices[0].AddScan(i, i * 0.01, {}, {}).Event = MakeEvent(i == 1 ? 1 : 2, 4, 1);
  const int h = Open(file);
  EXPECT_EQ(get_ms1_scan_number_from_rt(h, 0.99), 1);   // scan 99: 98 steps back
  EXPECT_EQ(get_ms1_scan_number_from_rt(h, 1.01), -1);  // scan 101: 100 steps back
}

TEST_F(ScanFunctionsTest, EventValuesByScanAndByTableAddress) {
  auto file = MakeFile();
  auto table = std::make_shared<Business::ScanEventsBuilder>();
  table->AddSegment({MakeEvent(3, 0, 300.0)});
  table->AddSegment({MakeEvent(1, 1, 0), MakeEvent(4, 2, 400.0)});
  file->Devices[0].ScanEventTable = table;
  const int h = Open(file);
  EXPECT_EQ(get_ms_order(h, 2), 2);
  EXPECT_EQ(get_mass_analyzer(h, 2), 4);
  EXPECT_DOUBLE_EQ(get_precursor_mass(h, 2), 500.005);
  EXPECT_DOUBLE_EQ(get_precursor_mass(h, 1), 0.0);
  EXPECT_EQ(get_ms_order(h, -1), 3);        // segment 0, event 0
  EXPECT_EQ(get_ms_order(h, -10002), 4);    // segment 1, event 1
  EXPECT_EQ(get_mass_analyzer(h, -10001), 1);
  EXPECT_DOUBLE_EQ(get_precursor_mass(h, -1), 300.0);
  const std::string zero = StderrOf([&] { EXPECT_EQ(get_ms_order(h, 0), -1); });
  EXPECT_EQ(zero.rfind("[native-pexton-py] Exception in GetMsOrder (fallback -1): ", 0), 0u) << zero;
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_ms_order(h, 99), -1); }),
            ExceptionLine("GetMsOrder (fallback -1)", "Object reference not set to an instance of an object."));
  EXPECT_EQ(StderrOf([&] { EXPECT_DOUBLE_EQ(get_precursor_mass(h, 99), -1.0); }),
            ExceptionLine("GetPrecursorMass (fallback -1.0)", "Object reference not set to an instance of an object."));
}

TEST_F(ScanFunctionsTest, SpectrumCopiesAtMostTheCapacity) {
  const int h = Open(MakeFile());
  std::vector<double> masses(8, -1.0), intensities(8, -1.0);
  EXPECT_EQ(get_spectrum(h, 2, masses.data(), intensities.data(), 8), 3);
  EXPECT_EQ(masses[0], 101.0);
  EXPECT_EQ(intensities[1], 21.0);
  EXPECT_EQ(masses[3], -1.0);
  EXPECT_EQ(get_spectrum(h, 2, masses.data(), intensities.data(), 2), 2);
  EXPECT_EQ(get_spectrum(h, 2, nullptr, nullptr, 0), 0);
  EXPECT_EQ(get_spectrum(h, 2, nullptr, nullptr, -3), -3);
  // An unknown scan gives an empty segmented scan, which has no positions.
  EXPECT_EQ(get_spectrum(h, 99, masses.data(), intensities.data(), 8), -3);
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_spectrum(h, 2, nullptr, intensities.data(), 8), -1); }),
            ExceptionLine("GetSpectrum", "Value cannot be null."));
}

TEST_F(ScanFunctionsTest, CentroidStreamWritesEachArrayThatExists) {
  const int h = Open(MakeFile());
  std::vector<double> m(4, -1), i(4, -1), b(4, -1), n(4, -1), peak(2, -1);
  std::vector<int> z(4, -9);
  EXPECT_EQ(get_centroid_stream_full(h, 2, m.data(), i.data(), b.data(), n.data(), z.data(), peak.data(), 4), 3);
  EXPECT_EQ(m, (std::vector<double>{400, 401, 402, -1}));
  EXPECT_EQ(b[2], 0.3);
  EXPECT_EQ(n[1], 2.0);
  EXPECT_EQ(z, (std::vector<int>{2, -1, 0, -9}));
  EXPECT_EQ(peak, (std::vector<double>{2.0, 70000.0}));
  // Only the base peak asked for, with no room for peaks.
  std::vector<double> only(2, -1);
  EXPECT_EQ(get_centroid_stream_full(h, 2, nullptr, nullptr, nullptr, nullptr, nullptr, only.data(), 0), 0);
  EXPECT_EQ(only, (std::vector<double>{2.0, 70000.0}));
  EXPECT_EQ(get_centroid_stream_full(h, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2), 2);
  EXPECT_EQ(get_centroid_stream_full(h, 1, m.data(), i.data(), b.data(), n.data(), z.data(), nullptr, 4), 0);
}

TEST_F(ScanFunctionsTest, CentroidStreamFailuresGoToStandardOutput) {
  auto file = MakeFile();
  file->Devices.clear();
  const int h = Open(file);
  EXPECT_EQ(StdoutOf([&] {
              EXPECT_EQ(get_centroid_stream_full(h, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4), -1);
            }),
            "Native Error in GetCentroidStreamFull: GetCentroidStream\n");
  const std::string line = StderrOf([&] { EXPECT_EQ(get_num_scans(h), -1); });
  // The full description: kind, message and origin.
  EXPECT_EQ(line.rfind("[native-pexton-py] Exception in GetNumScans: ", 0), 0u) << line;
  EXPECT_NE(line.find("RunHeaderEx"), std::string::npos) << line;
  EXPECT_NE(line.find("get_num_scans"), std::string::npos) << line;
}

class FailingFilter : public InMemoryScanFilter {
 public:
  std::string ToString() const override { throw FormatException("bad filter"); }
};

TEST_F(ScanFunctionsTest, FilterStringIsCutAndAnEmptyOneLeavesTheBuffer) {
  auto file = MakeFile();
  file->Devices[0].Scans[3].Filter = std::make_shared<InMemoryScanFilter>();  // empty text
  file->Devices[0].Scans[4].Filter = nullptr;
  file->Devices[0].Scans[5].Filter = std::make_shared<FailingFilter>();
  const int h = Open(file);
  char buffer[8] = "#######";
  EXPECT_EQ(get_scan_filter_string(h, 1, buffer, 8), 2);
  EXPECT_STREQ(buffer, "F1");
  std::strcpy(buffer, "#######");
  EXPECT_EQ(get_scan_filter_string(h, 1, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(get_scan_filter_string(h, 1, buffer, 0), -1);
  std::strcpy(buffer, "#######");
  EXPECT_EQ(get_scan_filter_string(h, 4, buffer, 8), 0);
  EXPECT_EQ(get_scan_filter_string(h, 5, buffer, 8), 0);
  EXPECT_STREQ(buffer, "#######");
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_scan_filter_string(h, 6, buffer, 8), 7); }),
            "Warning: Filter.ToString() failed: bad filter\n");
  EXPECT_STREQ(buffer, "FILTER_");
}

TEST_F(ScanFunctionsTest, StatisticsArrayAndScanType) {
  const int h = Open(MakeFile());
  double data[21];
  for (double& d : data) d = -7;
  EXPECT_EQ(get_scan_stats(h, 1, data), 20);
  EXPECT_DOUBLE_EQ(data[0], 1.0);
  EXPECT_DOUBLE_EQ(data[1], 100.0);
  EXPECT_DOUBLE_EQ(data[2], 300.0);
  EXPECT_DOUBLE_EQ(data[3], 60.0);
  EXPECT_DOUBLE_EQ(data[7], 0.0);
  EXPECT_DOUBLE_EQ(data[14], 65554.0);
  EXPECT_DOUBLE_EQ(data[18], 18.0);
  EXPECT_DOUBLE_EQ(data[20], -7);
  EXPECT_EQ(get_scan_stats(h, 2, data), 20);
  EXPECT_DOUBLE_EQ(data[7], 1.0);
  EXPECT_DOUBLE_EQ(data[14], 30.0);
  EXPECT_DOUBLE_EQ(data[18], 0.0);
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_scan_stats(h, 1, nullptr), -1); }),
            ExceptionLine("GetScanStats (fallback -1)", "Value cannot be null."));

  char buffer[8];
  EXPECT_EQ(get_scan_stats_scan_type(h, 3, buffer, 8), 7);
  EXPECT_STREQ(buffer, "scan ty");
  EXPECT_EQ(get_scan_stats_scan_type(h, 3, buffer, 0), -1);
  const std::string warning = StderrOf([&] { EXPECT_EQ(get_scan_stats_scan_type(h, 3, nullptr, 8), 0); });
  EXPECT_EQ(warning.rfind("[native-pexton-py] Warning in GetScanStatsScanType: System.ArgumentNullException: ", 0),
            0u)
      << warning;
}

TEST_F(ScanFunctionsTest, AnEmptyScanTypeWritesOnlyTheNul) {
  auto file = MakeFile();
  file->Devices[0].Scans[0].Statistics.SetScanType("");
  const int h = Open(file);
  char buffer[8] = "#######";
  EXPECT_EQ(get_scan_stats_scan_type(h, 1, buffer, 8), 0);
  EXPECT_EQ(std::string(buffer, 8), std::string("\0######", 8));
}

// The library's own reader formats the text of each event once and hands it to every scan of
// that event: each scan still reads its own filter's text, in either order and when read again,
// and a scan outside the file still fails.
TEST_F(ScanFunctionsTest, FilterTextsOfARawFileAreThoseOfEachScansFilter) {
  Corvane::Mirevo::NativeApi::SetReaderFactory(nullptr);
  const ExampleRawFile example(12);
  const TempFile file(example.Build());
  const int h = open_raw_file(file.Path().c_str());
  handles_.push_back(h);
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  reader->SelectInstrument(Business::Device::MS, 1);
  std::vector<int> order;
  for (int scan = 1; scan <= 12; ++scan) order.push_back(scan);
  for (int scan = 12; scan >= 1; --scan) order.push_back(scan);
  for (const int scan : order) {
    char buffer[1024] = {};
    const int n = get_scan_filter_string(h, scan, buffer, sizeof buffer);
    ASSERT_GT(n, 0) << scan;
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), reader->GetFilterForScanNumber(scan)->ToString())
        << scan;
  }
  char untouched[8] = "keep";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_scan_filter_string(h, 13, untouched, 8), 0); }).rfind(
                "[native-pexton-py] Exception in GetScanFilterString: ", 0),
            0u);
  EXPECT_STREQ(untouched, "keep");
  reader->Dispose();
}

// Threads that share one handle share what its reader keeps (each event's text, the table of
// scan times, lazy scan types): reading at once from a fresh handle, every thread sees what one
// thread sees, and a time lookup over times that fall back still bisects, as it always has.
TEST_F(ScanFunctionsTest, ThreadsOnOneHandleReadWhatOneThreadReads) {
  Corvane::Mirevo::NativeApi::SetReaderFactory(nullptr);
  auto fixture = MsRawFileFixture::DataDependentScans({400.25, 500.5, 600.75, 700.125, 800.5}, 900.25);
  const std::vector<double> times = {1.0, 2.0, 3.0, 2.5, 5.0, 6.0, 4.5, 8.0};
  ASSERT_EQ(fixture.scans.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) fixture.scans[i].startTime = times[i];
  const TempFile file(fixture.Build());
  const int scans = static_cast<int>(times.size());

  struct Lookup {
    double time;
    int scan;
  };
  // Scan 7 (4.5) is nearest to 4.6 and scan 3 (3.0) to 3.0, but the bisection never probes
  // them; 6.0, scan 6's own time, passes scan 6 and ends between scans 7 and 8.
  const std::vector<Lookup> lookups = {{0.5, 1}, {9.0, 8}, {3.0, 4}, {4.0, 5}, {4.6, 5}, {5.5, 6}, {6.0, 7}};
  struct Reading {
    std::vector<int> lookedUp;
    std::vector<std::string> texts;
    std::vector<std::vector<double>> spectra;
    std::vector<std::vector<double>> centroids;
    std::vector<std::string> scanTypes;
    bool operator==(const Reading&) const = default;
  };
  const auto read = [&](int h) {
    Reading r;
    for (const auto& l : lookups) r.lookedUp.push_back(get_scan_number_from_rt(h, l.time));
    for (int scan = 1; scan <= scans; ++scan) {
      char text[256] = {};
      const int n = get_scan_filter_string(h, scan, text, sizeof text);
      r.texts.emplace_back(text, static_cast<std::size_t>(std::max(n, 0)));
      std::vector<double> masses(64), intensities(64);
      const int points = get_spectrum(h, scan, masses.data(), intensities.data(), 64);
      masses.resize(static_cast<std::size_t>(std::max(points, 0)));
      masses.insert(masses.end(), intensities.begin(), intensities.begin() + std::max(points, 0));
      r.spectra.push_back(std::move(masses));
      std::vector<double> centroids(4 * 64);
      std::vector<int> charges(64);
      double noiseRes[2] = {};
      const int found = get_centroid_stream_full(h, scan, centroids.data(), centroids.data() + 64,
                                                 centroids.data() + 128, centroids.data() + 192, charges.data(),
                                                 noiseRes, 64);
      centroids.push_back(found);
      centroids.insert(centroids.end(), charges.begin(), charges.end());
      r.centroids.push_back(std::move(centroids));
      char type[256] = {};
      const int typed = get_scan_stats_scan_type(h, scan, type, sizeof type);
      r.scanTypes.emplace_back(type, static_cast<std::size_t>(std::max(typed, 0)));
    }
    return r;
  };

  const int single = open_raw_file(file.Path().c_str());
  handles_.push_back(single);
  const Reading expected = read(single);
  std::vector<int> wanted;
  for (const auto& l : lookups) wanted.push_back(l.scan);
  EXPECT_EQ(expected.lookedUp, wanted);
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  reader->SelectInstrument(Business::Device::MS, 1);
  for (int scan = 1; scan <= scans; ++scan) {
    EXPECT_EQ(expected.texts[static_cast<std::size_t>(scan - 1)], reader->GetFilterForScanNumber(scan)->ToString())
        << scan;
    EXPECT_FALSE(expected.spectra[static_cast<std::size_t>(scan - 1)].empty()) << scan;
    EXPECT_EQ(expected.scanTypes[static_cast<std::size_t>(scan - 1)],
              expected.texts[static_cast<std::size_t>(scan - 1)])
        << scan;
    EXPECT_GT(expected.centroids[static_cast<std::size_t>(scan - 1)][4 * 64], 0) << scan;
  }
  reader->Dispose();

  const int shared = open_raw_file(file.Path().c_str());
  handles_.push_back(shared);
  std::vector<Reading> seen(8);
  std::latch start(static_cast<std::ptrdiff_t>(seen.size()));
  std::vector<std::thread> threads;
  for (auto& s : seen) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      s = read(shared);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_TRUE(s == expected);
}

// Advanced packets of every shape the decoders tell apart, each stored under every packet
// type code, so that each decoder (and each failure) meets them: linear-trap grids with gaps,
// runs that step back and trailing zeros; FT grids with sub-segment offsets and reference
// labels; centroids with widths, noise, charges and flagged labels; a grid too large to fill;
// an empty packet; a linear-trap grid whose last run steps back over a longer one and whose
// expanded size adds no zeros, so that its last points are fewer than the places it filled.
// Then damaged and odd packets, each named below.
MsRawFileFixture EveryPacketShape() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e6).Calibrator(0);
  f.segments = {{event}};
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  std::vector<AdvancedPacketSpec> shapes(7);
  shapes[0].Ranges = {{100, 150}, {150, 200}};
  shapes[0].DefaultFeatureWord = 0x01000000;
  shapes[0].Profile = {{100.0, 0.5, 60, {{3, {1, 2, 3}}, {10, {4, 5}}, {11, {6, 7, 8}}}},
                       {150.0, 0.25, 20, {{0, {9}}, {30, {10, 11}}}}};
  shapes[0].Centroids = {{{101.5, 3.0f}}, {{152.0, 9.0f}}};
  shapes[0].FeatureWords = {0x200000u};
  shapes[1].Ranges = {{90, 110}};
  shapes[1].DefaultFeatureWord = 128;  // sub-segment mass offsets
  shapes[1].Profile = {{1e4, -1.0, 60, {{20, {1, 4, 10, 4, 1}, 0.0f}, {40, {2, 6, 2}, 0.001f}, {41, {3}, 0.0f}}}};
  shapes[1].Centroids = {{{1e6 / (1e4 - 22.0), 10.0f}, {1e6 / (1e4 - 41.0), 6.0f}}};
  shapes[1].FeatureWords = {1u | 0x200000u | (3u << 24)};
  shapes[1].NoiseTriples = {100, 10, 1, 101, 30, 3};
  shapes[2].Ranges = {{150, 500}};
  shapes[2].DefaultFeatureWord = 0x10000u | (2u << 24);
  shapes[2].Centroids = {{{200.125, 50.0f}, {300.25, 80.0f}, {400.5, 80.0f}}};
  shapes[2].FeatureWords = {1u | 0x100000u, 2u | (4u << 24)};
  shapes[2].ExpansionWords = {1, bits(1000.0f), bits(2000.0f), bits(3000.0f)};
  shapes[2].NoiseTriples = {150, 5, 1, 450, 9, 2};
  shapes[3].Ranges = {{150, 500}};
  shapes[3].DefaultFeatureWord = 0x20000u | 2u;  // label bits valid, reference labels not
  shapes[3].Centroids = {{{210.0, 5.0f}, {220.0, 6.0f}}};
  shapes[3].FeatureWords = {1u | 0x200000u, 7u | 0x100000u};
  shapes[4].Ranges = {{100, 150}};
  shapes[4].Profile = {{100.0, 0.5, 5000000, {{3, {1, 2}}}}};
  shapes[5].Ranges = {};
  shapes[6].Ranges = {{100, 150}};
  shapes[6].Profile = {{100.0, 0.5, 4, {{10, {1, 2, 3, 4, 5}}, {5, {6}}}}};
  // Byte offsets below: the header is 32 bytes, each range 8, a profile segment's header 24
  // and a sub-segment's 8 (its start index, then its word count).
  const auto damaged = [&](const AdvancedPacketSpec& shape) { shapes.push_back(shape); };
  const std::vector<AdvancedPacketSpec::Centroid> two = {{200.0, 5.0f}, {300.0, 6.0f}};
  {  // A centroid count that overruns its block, where labels are read and where they are not.
    for (const std::uint32_t d : {0x10000u, 0x3FFFFu}) {
      AdvancedPacketSpec shape;
      shape.Ranges = {{100, 500}};
      shape.DefaultFeatureWord = d;
      shape.Centroids = {two};
      shape.Patches = {{40, 1000}};
      damaged(shape);
    }
  }
  {  // Centroids read without labels: a feature word naming no centroid; feature words zeroing
     // the peaks they name when every peak is a marked one.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 500}};
    shape.DefaultFeatureWord = 0x3FFFF;
    shape.Centroids = {two};
    shape.FeatureWords = {5};
    damaged(shape);
    shape.DefaultFeatureWord = 0x13FFFF;
    shape.Centroids = {{{200.0, 5.0f}, {300.0, 6.0f}, {400.0, 7.0f}}};
    shape.FeatureWords = {1, 2};
    damaged(shape);
  }
  {  // A header that claims more bytes than the file holds.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 500}};
    shape.DefaultFeatureWord = 0x10000;
    shape.Centroids = {two};
    shape.Patches = {{28, 0x3FFFFFFFu}};
    damaged(shape);
  }
  {  // A grid whose run claims more words than it has, and one that claims more runs.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 150}};
    shape.Profile = {{100.0, 0.5, 20, {{3, {1, 2}}}}};
    shape.Patches = {{68, 1000}};
    damaged(shape);
    shape.Patches = {{56, 50}};
    damaged(shape);
  }
  {  // An expansion marker of 0, after which the noise table starts at once; one width for
     // three centroids and a noise block that is not whole records.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 500}};
    shape.DefaultFeatureWord = 0x10000;
    shape.Centroids = {{{200.0, 5.0f}, {300.0, 6.0f}, {400.0, 7.0f}}};
    shape.ExpansionWords = {0, bits(150.0f), bits(3.0f), bits(1.0f)};
    shape.NoiseTriples = {400, 9, 2};
    damaged(shape);
    shape.ExpansionWords = {1, bits(1000.0f)};
    shape.NoiseTriples = {100, 1, 1, 300};
    damaged(shape);
  }
  {  // Centroids but no segment.
    AdvancedPacketSpec shape;
    shape.DefaultFeatureWord = 0x10000;
    shape.Centroids = {{{200.0, 5.0f}}};
    damaged(shape);
  }
  {  // Labels out of mass order, one without a mass, tied base peaks, a noise table with an
     // empty interval, over two segments; then charges that the default word disowns, with
     // the label without a mass first.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 300}, {300, 500}};
    shape.DefaultFeatureWord = 0x10000u | (3u << 24);
    shape.Centroids = {{{100.0, 3.0f}, {250.0, 5.0f}, {150.0, 9.0f}, {std::numeric_limits<double>::quiet_NaN(), 7.0f}},
                       {{450.0, 9.0f}, {450.0, 2.0f}, {520.0, 1.0f}}};
    shape.NoiseTriples = {100, 1, 1, 100, 6, 6, 200, 2, 2, 200, 3, 3, 400, 4, 4, 500, 5, 5};
    shape.FeatureWords = {4u | (6u << 24), 9u | (7u << 24)};
    damaged(shape);
    shape.DefaultFeatureWord = 0x20000u | 0x10000u | 1u | (3u << 24);
    std::rotate(shape.Centroids[0].begin(), shape.Centroids[0].begin() + 3, shape.Centroids[0].end());
    damaged(shape);
    // The same with a reference label, which is dropped.
    shape.FeatureWords.push_back(1u | 0x200000u);
    damaged(shape);
  }
  {  // An expansion block of its marker alone: widths, if none, so that labels are read.
    AdvancedPacketSpec shape;
    shape.Ranges = {{100, 500}};
    shape.Centroids = {two};
    shape.ExpansionWords = {1};
    damaged(shape);
  }
  const std::vector<std::uint32_t> types = [] {
    std::vector<std::uint32_t> all;
    for (std::uint32_t t = 0; t <= 25; ++t) all.push_back(t);
    return all;
  }();
  f.scans.clear();
  for (const auto& shape : shapes) {
    for (const std::uint32_t type : types) {
      MsScanFixture scan;
      scan.startTime = 0.01 * static_cast<double>(f.scans.size() + 1);
      scan.lowMass = 90.0;
      scan.highMass = 500.0;
      scan.packetType = type;
      scan.packet = shape;
      f.scans.push_back(scan);
    }
  }
  return f;
}

// What the C functions give for one scan: results, arrays and lines, at several capacities.
struct ScanOutputs {
  std::vector<int> results;
  std::vector<std::vector<double>> arrays;
  std::vector<std::vector<int>> charges;
  std::string lines;
  // Values compare by their bits, so that a point without a mass equals itself.
  bool operator==(const ScanOutputs& other) const {
    const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
      return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    return results == other.results && charges == other.charges && lines == other.lines &&
           std::equal(arrays.begin(), arrays.end(), other.arrays.begin(), other.arrays.end(), sameBits);
  }
};

ScanOutputs ReadScan(int handle, int scan) {
  ScanOutputs out;
  const auto fresh = [](std::size_t n) { return std::vector<double>(n, -7.0); };
  out.lines += StderrOf([&] {
    for (const int capacity : {4096, 3, 1, 0, -2}) {
      auto masses = fresh(4096), intensities = fresh(4096);
      out.results.push_back(get_spectrum(handle, scan, masses.data(), intensities.data(), capacity));
      out.arrays.push_back(std::move(masses));
      out.arrays.push_back(std::move(intensities));
    }
    auto intensities = fresh(8);
    out.results.push_back(get_spectrum(handle, scan, nullptr, intensities.data(), 8));
    out.results.push_back(get_spectrum(handle, scan, nullptr, nullptr, 8));
    out.arrays.push_back(std::move(intensities));
  });
  out.lines += StdoutOf([&] {
    for (const int capacity : {4096, 2, 0, -1}) {
      auto m = fresh(4096), i = fresh(4096), b = fresh(4096), n = fresh(4096), peak = fresh(2);
      std::vector<int> z(4096, -9);
      out.results.push_back(
          get_centroid_stream_full(handle, scan, m.data(), i.data(), b.data(), n.data(), z.data(), peak.data(), capacity));
      for (auto* a : {&m, &i, &b, &n, &peak}) out.arrays.push_back(std::move(*a));
      out.charges.push_back(std::move(z));
    }
    auto i = fresh(8), peak = fresh(2);
    out.results.push_back(get_centroid_stream_full(handle, scan, nullptr, i.data(), nullptr, nullptr, nullptr,
                                                   peak.data(), 8));
    out.arrays.push_back(std::move(i));
    out.arrays.push_back(std::move(peak));
  });
  return out;
}

using DirectSpectrumTest = WrittenFileTest;

// The C functions write a scan's points and centroids straight from its packet; a handle
// whose state is made to go through the result objects must give the very same everywhere.
TEST_F(DirectSpectrumTest, PointsAndCentroidsStraightFromThePacketAreThoseOfTheResultObjects) {
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files = {
      {"every packet shape", EveryPacketShape().Build()},
      {"example", ExampleRawFile(12).Build()},
      {"FT profile", FtProfileRawFile().Build()},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const int direct = OpenBytes(bytes);
    const int objects = OpenBytes(bytes);
    ASSERT_NE(Corvane::Mirevo::NativeApi::Find(direct)->Access, nullptr);
    Corvane::Mirevo::NativeApi::Find(objects)->Access = nullptr;
    // Every device the file has: a detector's spectra take the same road without the packet.
    for (const int device : {0, 1, 2, 3, 4}) {
      if (get_instrument_count_of_type(direct, device) < 1) continue;
      SCOPED_TRACE(device);
      select_instrument(direct, device, 1);
      select_instrument(objects, device, 1);
      const int scans = get_num_scans(direct);
      ASSERT_GT(scans, 0);
      int withPoints = 0;
      for (int scan = 0; scan <= scans + 1; ++scan) {
        const ScanOutputs expected = ReadScan(objects, scan);
        EXPECT_TRUE(ReadScan(direct, scan) == expected) << "scan " << scan;
        if (expected.results[0] > 0) ++withPoints;
      }
      // The example's detector stores a packet kind no decoder reads: both roads fail alike.
      if (device == 0) {
        EXPECT_GT(withPoints, 0);
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
