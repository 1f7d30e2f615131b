// Chromatograms of generated raw files through the reader, against sums taken directly over what
// the builder wrote. The readers create their generator through the slot that the library's one
// registration call (capi/RegisterLibrary.h) fills; it stands above this layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/chromatograms/IChromatogramDataPlus.h"
#include "data/core/BusinessExceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "data/reader/Analytics.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/DetectorRawFile.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;
using DB::TraceType;

// One trace copied into plain vectors, so that it can be compared as a whole and outlives the data
// object it came from. basePeaks stays empty when the data carries no base-peak masses.
struct Trace {
  std::vector<double> times, intensities, basePeaks;
  std::vector<std::int32_t> scans;
};

template <class T>
std::vector<T> Values(const Corvane::Data::SharedArray<T>& a) {
  // A null array becomes an empty vector, so a missing result fails a size check instead of being
  // dereferenced.
  return a ? *a : std::vector<T>{};
}

// Sets the number of ranges first and then fills them in by index. Without ranges the count is 0,
// which the mass-range cases use to ask for every peak of a scan.
std::shared_ptr<DB::ChromatogramTraceSettings> Settings(TraceType type, const std::string& filter,
                                                        const std::vector<std::pair<double, double>>& ranges = {}) {
  auto s = std::make_shared<DB::ChromatogramTraceSettings>(type);
  s->SetFilter(filter);
  s->SetMassRangeCount(static_cast<std::int32_t>(ranges.size()));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const DB::Range r(ranges[i].first, ranges[i].second);
    s->SetMassRange(static_cast<std::int32_t>(i), &r);
  }
  return s;
}

std::vector<Trace> Traces(const DI::IChromatogramData& data) {
  std::vector<Trace> traces(static_cast<std::size_t>(data.Length()));
  const auto t = data.PositionsArray();
  const auto v = data.IntensitiesArray();
  const auto s = data.ScanNumbersArray();
  // Base-peak masses sit behind a second interface that the data need not implement, so the cast
  // may give null and the list stays empty.
  const auto* plus = dynamic_cast<const DI::IChromatogramBasePeaks*>(&data);
  const auto b = plus ? plus->BasePeakArray() : std::vector<Corvane::Data::SharedArray<double>>{};
  for (std::size_t i = 0; i < traces.size(); ++i) {
    traces[i].times = Values(t.at(i));
    traces[i].intensities = Values(v.at(i));
    traces[i].scans = Values(s.at(i));
    // The base-peak list may be shorter than the trace list, whereas a missing entry in the other
    // three makes at() throw.
    if (i < b.size()) traces[i].basePeaks = Values(b[i]);
  }
  return traces;
}

// The builder's own value of a scan for a trace: the index values, or sums and maxima over the
// peaks it wrote, both range ends inclusive.
using Oracle = double (*)(const ExampleScan&);

double Sum(const ExampleScan& s, double low, double high) {
  double sum = 0;
  for (std::size_t i = 0; i < s.masses.size(); ++i) {
    if (s.masses[i] >= low && s.masses[i] <= high) sum += s.intensities[i];
  }
  return sum;
}
// Gives 0 when no peak lies in the range, which is also the value the trace must show for such a
// scan.
double Largest(const ExampleScan& s, double low, double high) {
  double best = 0;
  for (std::size_t i = 0; i < s.masses.size(); ++i) {
    if (s.masses[i] >= low && s.masses[i] <= high) best = std::max(best, s.intensities[i]);
  }
  return best;
}

class RawFileChromatogramsTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, because the readers cannot create a generator
  // until the library has been registered.
  static void SetUpTestSuite() { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }
  // Must stay declared ahead of file, which is built from it: members are initialised in the order
  // of their declaration.
  const ExampleRawFile example{48};
  const TempFile file{example.Build()};
};

TEST_F(RawFileChromatogramsTest, MsTracesEqualTheBuildersValuesOverEveryScan) {
  struct Case {
    const char* name;
    std::shared_ptr<DB::ChromatogramTraceSettings> settings;
    std::function<double(const ExampleScan&)> want;
    std::shared_ptr<DB::MassOptions> tolerance = nullptr;  // given: the form that takes one
  };
  // The range 400 to 700 does not overlap 150 to 300, so adding the two sums counts no peak twice.
  const double lo = 400.0, hi = 700.0;
  // The wanted values come from the builder's scans and not from the reader. In the last case the
  // second number of the range is 0, which makes it a single mass: 550 with a tolerance of 150 amu
  // covers 400 to 700, the same window as lo to hi.
  const std::vector<Case> cases = {
      {"TIC from the index", Settings(TraceType::TIC, ""), [](const ExampleScan& s) { return s.tic; }},
      {"base peak from the index", Settings(TraceType::BasePeak, ""),
       [](const ExampleScan& s) { return s.basePeakIntensity; }},
      {"mass range without ranges sums every peak", Settings(TraceType::MassRange, ""),
       [](const ExampleScan& s) { return Sum(s, -1e300, 1e300); }},
      {"two mass ranges add up", Settings(TraceType::MassRange, "", {{lo, hi}, {150.0, 300.0}}),
       [&](const ExampleScan& s) { return Sum(s, lo, hi) + Sum(s, 150.0, 300.0); }},
      {"base peak over a range", Settings(TraceType::BasePeak, "", {{lo, hi}}),
       [&](const ExampleScan& s) { return Largest(s, lo, hi); }},
      {"a single mass widened by the tolerance", Settings(TraceType::MassRange, "", {{550.0, 0.0}}),
       [&](const ExampleScan& s) { return Sum(s, lo, hi); },
       std::make_shared<DB::MassOptions>(150.0, Corvane::Data::ToleranceUnits::amu, 2)},
  };
  auto reader = OpenMs(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scan limits of -1 leave both ends open.
    const auto data = c.tolerance ? reader->GetChromatogramData({c.settings}, -1, -1, c.tolerance)
                                  : reader->GetChromatogramData({c.settings}, -1, -1);
    ASSERT_NE(data, nullptr);
    const auto traces = Traces(*data);
    ASSERT_EQ(traces.size(), 1u);
    const auto& t = traces[0];
    // Each scan must give a point, including scans with no peak in the range, or the index i below
    // would pair the wrong scans.
    ASSERT_EQ(t.scans.size(), example.Scans().size());
    double whole = 0;
    for (std::size_t i = 0; i < t.scans.size(); ++i) {
      const auto& s = example.Scans()[i];
      EXPECT_EQ(t.scans[i], s.number);
      EXPECT_DOUBLE_EQ(t.times[i], s.time);
      // The tolerance is relative for large values but never falls below 1e-6, so a wanted value
      // of 0 can still be compared.
      EXPECT_NEAR(t.intensities[i], c.want(s), 1e-6 * std::max(1.0, c.want(s))) << "scan " << s.number;
      whole += c.want(s);
    }
    EXPECT_GT(whole, 0.0);  // the case reaches peaks at all
  }
}

TEST_F(RawFileChromatogramsTest, AFilterSelectsItsScansAndTheScanRangeBoundsTheTrace) {
  auto reader = OpenMs(file);
  const auto& scans = example.Scans();
  const auto ms2 = std::find_if(scans.begin(), scans.end(), [](const ExampleScan& s) { return s.order == 2; });
  ASSERT_NE(ms2, scans.end());
  // The filter text is taken from a real MS2 scan, so it is certain to select at least that scan
  // if it lies within the limits.
  const std::string filter = reader->GetFilterForScanNumber(ms2->number)->ToString();
  const auto data = reader->GetChromatogramData({Settings(TraceType::TIC, filter)}, 3, 40);
  const auto t = Traces(*data).at(0);
  std::vector<std::int32_t> want;
  for (const auto& s : scans) {
    // Scans with the same event as the chosen one are those its filter is expected to select. Both
    // limits, 3 and 40, are inclusive.
    if (s.number >= 3 && s.number <= 40 && s.event == ms2->event) want.push_back(s.number);
  }
  EXPECT_EQ(t.scans, want);

  EXPECT_THROW(reader->GetChromatogramData({Settings(TraceType::TIC, "not a filter ((")}, -1, -1),
               DB::InvalidFilterFormatException);
  struct Limits {
    std::int32_t start, end;
  };
  // The file has 48 scans. The bad limits are a start below the first scan, an end before the
  // start, an end past the last scan, and a start past the last scan with an open end.
  for (const Limits bad : {Limits{0, 5}, Limits{5, 4}, Limits{1, 49}, Limits{49, -1}}) {
    EXPECT_THROW(reader->GetChromatogramData({Settings(TraceType::TIC, "")}, bad.start, bad.end),
                 Corvane::Data::ArgumentOutOfRangeException)
        << bad.start << "-" << bad.end;
  }
  // An open start means the first scan, and the end scan 5 is itself included.
  const auto head = Traces(*reader->GetChromatogramData({Settings(TraceType::TIC, "")}, -1, 5)).at(0);
  EXPECT_EQ(head.scans, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// Traces of the scan index alone are written straight into a caller's arrays; they must be
// the generator's traces point for point, whatever the filter, the scan range, the delay, the
// capacity and however the scans' events are stored (segment events, trailer events, marked
// copies of data-dependent events).
TEST_F(RawFileChromatogramsTest, IndexTracesWrittenStraightAreTheGeneratorsTraces) {
  ExampleRawFile unmarked(48);
  // Has to be set before Build, which produces the bytes.
  unmarked.SetTrailerMarksDependentScans(false);
  const TempFile unmarkedFile(unmarked.Build());
  const TempFile trailerFile(MsRawFileFixture::DataDependentScans({400.5, 500.25, 600.125}, 700.0).Build());
  struct Limits {
    std::int32_t start, end;
  };
  for (const TempFile* f : {&file, &unmarkedFile, &trailerFile}) {
    auto reader = OpenMs(*f);
    const auto last = reader->RunHeaderEx()->LastSpectrum();
    // The fixed texts are joined by the filters of scans 1, 2 and the last, so each file is also
    // asked for filters that fit its own scans. Six filters, three trace types, four limits and
    // two delays make 144 combinations for each file.
    std::vector<std::string> filters = {"", "ms2", "not a filter (("};
    for (const std::int32_t scan : {1, 2, last}) filters.push_back(reader->GetFilterForScanNumber(scan)->ToString());
    for (const TraceType type : {TraceType::TIC, TraceType::BasePeak, TraceType::Analog1}) {
      for (const auto& filter : filters) {
        for (const Limits limits : {Limits{-1, -1}, Limits{3, last - 1}, Limits{-1, 2}, Limits{last, last}}) {
          for (const double delay : {0.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << f->Path() << " type " << static_cast<int>(type) << " filter '" << filter
                                            << "' scans " << limits.start << "-" << limits.end << " delay " << delay);
            auto settings = Settings(type, filter);
            settings->SetDelayInMin(delay);
            // Filled with -1 to tell written points from untouched ones. The length of 200 must be
            // at least the number of points, because the resize further down would otherwise add
            // zeros that were never written.
            std::vector<double> times(200, -1.0), values(200, -1.0);
            const auto written =
                reader->WriteIndexChromatogram(settings, limits.start, limits.end, times.data(), values.data(), 200);
            if (filter == "not a filter ((") {
              // Left to the generator, which reports the filter.
              EXPECT_FALSE(written);
              continue;
            }
            // This tests whether the request was served, not how many points it gave: a filter
            // that selects no scan is served with a count of 0.
            ASSERT_TRUE(written);
            const auto want = Traces(*reader->GetChromatogramData({settings}, limits.start, limits.end)).at(0);
            ASSERT_EQ(*written, static_cast<std::int64_t>(want.times.size()));
            // Cut to the generator's length first, since the unused tail still holds -1.
            times.resize(want.times.size());
            values.resize(want.times.size());
            EXPECT_EQ(times, want.times);
            EXPECT_EQ(values, want.intensities);
            // A smaller capacity writes only its points and still counts them all.
            std::vector<double> few(3, -1.0), fewValues(3, -1.0);
            EXPECT_EQ(
                reader->WriteIndexChromatogram(settings, limits.start, limits.end, few.data(), fewValues.data(), 2),
                written);
            for (std::size_t i = 0; i < 2 && i < want.times.size(); ++i) EXPECT_EQ(few[i], want.times[i]);
            // The arrays have three places but the stated capacity is 2, so the third must keep
            // its -1 even when the trace is longer.
            EXPECT_EQ(few[2], -1.0);
          }
        }
      }
    }
    // Traces that need the scans' data, other than mass ranges, are not served this way.
    EXPECT_FALSE(reader->WriteIndexChromatogram(Settings(TraceType::BasePeak, "", {{100.0, 900.0}}), -1, -1, nullptr,
                                                nullptr, 0));
    // With a capacity of 0 the null arrays can take no points, and only the refusal matters here.
    EXPECT_FALSE(reader->WriteIndexChromatogram(Settings(TraceType::Fragment, "", {{100.0, 900.0}}), -1, -1, nullptr,
                                                nullptr, 0));
  }
}

// Advanced packets of the shapes the point decoders tell apart, each stored under every packet
// type code, so that every road of the scan reader (the simplified FT centroids and linear-trap
// profile, label peaks, whole packets, and the types that fail) meets them: a two-segment grid
// with gaps and a run that steps back, centroids with reference and exception labels, an empty
// packet, and a second segment whose run steps back past all its own points.
MsRawFileFixture EveryTypeCode() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  // A single event in a single segment is enough, as the scans differ in their packets and not in
  // their events.
  StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e6).Calibrator(0);
  f.segments = {{event}};
  std::vector<AdvancedPacketSpec> shapes(4);
  shapes[0].Ranges = {{100, 150}, {150, 200}};
  shapes[0].DefaultFeatureWord = 0x01000000;
  // Each profile segment lists runs as a first index and its values. The run at 10 holds points 10
  // and 11, so the next run, which starts at 11, steps back by one.
  shapes[0].Profile = {{100.0, 0.5, 60, {{3, {1, 2, 3}}, {10, {4, 5}}, {11, {6, 7, 8}}}},
                       {150.0, 0.25, 20, {{0, {9}}, {30, {10, 11}}}}};
  shapes[0].Centroids = {{{101.5, 3.0f}}, {{152.0, 9.0f}}};
  shapes[0].FeatureWords = {0x200000u};
  shapes[1].Ranges = {{150, 500}};
  shapes[1].DefaultFeatureWord = 0x20000u | 2u;
  shapes[1].Centroids = {{{210.0, 5.0f}, {220.0, 6.0f}, {480.0, 7.0f}}};
  shapes[1].FeatureWords = {1u | 0x200000u, 2u | 0x100000u};
  shapes[2].Ranges = {};
  shapes[3].Ranges = {{100, 150}, {150, 160}};
  // In the second segment the run at 10 covers points 10 to 12, and the next one starts at 2,
  // before all of them.
  shapes[3].Profile = {{100.0, 0.5, 4, {{0, {1, 2}}}}, {150.0, 0.5, 4, {{10, {1, 2, 3}}, {2, {6}}}}};
  // Drops the three scans of the base fixture but keeps the rest of its setup.
  f.scans.clear();
  for (const auto& shape : shapes) {
    // Four shapes under 26 type codes make 104 scans, ordered by shape and then by code.
    for (std::uint32_t type = 0; type <= 25; ++type) {
      MsScanFixture scan;
      // The size is read before the scan is added, so start times rise from 0.01 in even steps to
      // 1.04.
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

// A linear-trap profile whose block ends 4 bytes into the header of its last segment (a
// segment without runs): the block's stated size is one word short and the centroid block
// one word longer, so the labels still read and only the profile grid is cut. Stored under
// every type code, cut in the first half of the scans and whole in the second.
std::vector<std::uint8_t> ProfileCutInASegmentHeader() {
  MsRawFileFixture f = EveryTypeCode();
  AdvancedPacketSpec shape;
  shape.Ranges = {{100, 150}, {150, 200}};
  shape.Profile = {{100.0, 0.5, 60, {{3, {1, 2, 3}}}}, {150.0, 0.5, 0, {}}};
  shape.Centroids = {{}, {}};
  // All scans get the same packet, so that one byte pattern finds each of them in the built file.
  for (auto& scan : f.scans) scan.packet = shape;
  auto bytes = f.Build();
  // Built a second time on its own to serve as the search pattern. This relies on the file storing
  // the packet byte for byte.
  const auto packet = BuildAdvancedPacket(shape);
  // Reads a 32-bit little-endian number, adds the step and writes it back in the same byte order.
  // The bytes 5, 0, 0, 0 with a step of -1 become 4, 0, 0, 0.
  const auto word = [](std::uint8_t* at, std::int32_t step) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | at[b];
    v = static_cast<std::uint32_t>(static_cast<std::int64_t>(v) + step);
    for (int b = 0; b < 4; ++b) at[b] = static_cast<std::uint8_t>(v >> (8 * b));
  };
  std::size_t cut = 0;
  // The search goes on one byte after each hit, so a packet that has just been changed is not met
  // again.
  for (auto at = std::search(bytes.begin(), bytes.end(), packet.begin(), packet.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), packet.begin(), packet.end())) {
    // Of 104 scans, the hits 0 to 51 are cut and 52 to 103 stay whole. As 52 is twice 26, each
    // half contains all the type codes twice.
    if (2 * cut < f.scans.size()) {
      // One word moves from the profile count to the centroid count, so the packet's total length
      // and the place of everything after it stay the same.
      word(&*at + 4, -1);  // profile words
      word(&*at + 8, +1);  // centroid words
    }
    ++cut;
  }
  // If the pattern were missed anywhere, some scans would go uncut unnoticed. EXPECT is used
  // because ASSERT cannot appear in a function that returns a value.
  EXPECT_EQ(cut, f.scans.size());
  // Must follow the changes, because the checksum has to match the altered bytes.
  StoreFileChecksum(bytes);
  return bytes;
}

// Mass-range traces are summed from each scan's points straight into the arrays; they must be
// the generator's traces to the bit, on every packet type, for every selection and range.
TEST_F(RawFileChromatogramsTest, MassRangeTracesWrittenStraightAreTheGeneratorsTraces) {
  const TempFile everyType(EveryTypeCode().Build());
  const TempFile trailerFile(MsRawFileFixture::DataDependentScans({400.5, 500.25, 600.125}, 700.0).Build());
  const TempFile ftProfile(FtProfileRawFile().Build());
  const TempFile cutProfile(ProfileCutInASegmentHeader());
  using Ranges = std::vector<std::pair<double, double>>;
  // The cases are one range, two separate ranges, no range at all, a range of zero width, and one
  // above the high mass of 500 that the type-code scans have.
  const std::vector<Ranges> rangeCases = {
      {{100.0, 160.0}}, {{101.0, 125.0}, {140.0, 600.0}}, {}, {{450.0, 450.0}}, {{2000.0, 3000.0}}};
  for (const TempFile* f : {&everyType, &file, &trailerFile, &ftProfile, &cutProfile}) {
    auto reader = OpenMs(*f);
    const auto last = reader->RunHeaderEx()->LastSpectrum();
    std::vector<std::string> filters = {"", "ms2"};
    for (const std::int32_t scan : {1, last}) filters.push_back(reader->GetFilterForScanNumber(scan)->ToString());
    // Counts points above zero over all combinations of a file. Without it the comparisons could
    // pass on traces that are zero throughout.
    std::size_t withIntensity = 0;
    for (const bool reference : {false, true}) {
      // Set on the reader before both calls, so the generator and the direct path work under the
      // same setting.
      reader->SetIncludeReferenceAndExceptionData(reference);
      for (const auto& ranges : rangeCases) {
        for (const auto& filter : filters) {
          // std::min keeps the start from passing the end in a file with a single scan.
          for (const auto& [start, end] : {std::pair{-1, -1}, std::pair{std::min(2, last), last}}) {
            SCOPED_TRACE(testing::Message() << f->Path() << " ranges " << ranges.size() << " filter '" << filter
                                            << "' scans " << start << "-" << end << " reference " << reference);
            const auto settings = Settings(TraceType::MassRange, filter, ranges);
            const auto want = Traces(*reader->GetChromatogramData({settings}, start, end)).at(0);
            // One place longer than the trace, while the capacity passed on is the exact length.
            // The extra -1 reveals a write past the end and is removed before the comparison.
            std::vector<double> times(want.times.size() + 1, -1.0), values(want.times.size() + 1, -1.0);
            const auto written = reader->WriteIndexChromatogram(settings, start, end, times.data(), values.data(),
                                                                static_cast<std::int64_t>(want.times.size()));
            ASSERT_TRUE(written);
            ASSERT_EQ(*written, static_cast<std::int64_t>(want.times.size()));
            EXPECT_EQ(times.back(), -1.0);
            times.pop_back();
            values.pop_back();
            // Compared for exact equality, so the direct path has to add up the intensities in a
            // way that rounds just as the generator does.
            EXPECT_EQ(times, want.times);
            EXPECT_EQ(values, want.intensities);
            withIntensity += static_cast<std::size_t>(
                std::count_if(values.begin(), values.end(), [](double v) { return v > 0.0; }));
          }
        }
      }
    }
    EXPECT_GT(withIntensity, 0u) << f->Path();
  }
}

TEST_F(RawFileChromatogramsTest, ManyTracesInOneCallAreTheSameWhateverTheThreadCount) {
  auto reader = OpenMs(file);
  std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>> settings{Settings(TraceType::TIC, "")};
  // Thirty ranges, each 40 wide and 25 further on than the last: 150 to 190, 175 to 215, up to 875
  // to 915. Neighbours overlap by 15, so a peak can belong to two traces.
  for (int i = 0; i < 30; ++i)
    settings.push_back(Settings(TraceType::MassRange, "", {{150.0 + 25 * i, 190.0 + 25 * i}}));
  const auto options = std::make_shared<DB::MassOptions>(0.5, Corvane::Data::ToleranceUnits::amu, 2);
  std::vector<std::vector<Trace>> runs;
  // hardware_concurrency may return 0 when the number is unknown, so at least 2 is used.
  const int all = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  for (const int threads : {1, 2, all}) {
    // The arena limits how many threads may work on the call made inside it. The first run has one
    // thread and is the standard for the others.
    tbb::task_arena arena(threads);
    arena.execute([&] { runs.push_back(Traces(*reader->GetChromatogramDataEx(settings, -1, -1, options))); });
  }
  for (std::size_t r = 1; r < runs.size(); ++r) {
    ASSERT_EQ(runs[r].size(), runs[0].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
      // Exact equality is required, so the way work is split among threads must not change the
      // order in which values are summed.
      EXPECT_EQ(runs[r][i].times, runs[0][i].times);
      EXPECT_EQ(runs[r][i].intensities, runs[0][i].intensities);
      EXPECT_EQ(runs[r][i].scans, runs[0][i].scans);
      EXPECT_EQ(runs[r][i].basePeaks, runs[0][i].basePeaks);
    }
  }
  // The extended form adds the instrument's base-peak mass to the TIC, and the mass of the
  // range's largest peak to a mass-range trace.
  const auto& tic = runs[0][0];
  ASSERT_EQ(tic.basePeaks.size(), example.Scans().size());
  for (std::size_t i = 0; i < tic.basePeaks.size(); ++i) EXPECT_EQ(tic.basePeaks[i], example.Scans()[i].basePeakMass);
}

TEST(DetectorChromatogramsTest, UvTotalsComeFromTheDecodedPacketsWithTheirDelays) {
  // Two channels in milli-absorbance units: each total is the mean of its channels in
  // micro-absorbance units, the unit of the channel traces.
  DetectorRawFile f;
  f.uvUnit = 2;
  f.uvChannels = 2;
  // Scan n has channel values n and 3n and a stored total of 4n. The mean is 2n milli-units, or
  // 2000n micro-units, which makes 10000 for scan 5.
  for (std::int32_t n = 1; n <= 20; ++n) f.uvScans.push_back({{1.0 * n, 3.0 * n}, 4.0 * n});
  const TempFile file(f.Build());
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  // Selects the first UV device before any trace is requested, since the trace types below are
  // those of a UV detector.
  reader->SelectInstrument(DB::Device::UV, 1);
  auto total = Settings(TraceType::TotalAbsorbance, "");
  auto shifted = Settings(TraceType::TIC, "");
  shifted->SetDelayInMin(0.5);
  const auto traces = Traces(*reader->GetChromatogramData({total, shifted}, -1, -1));
  const auto channels = Traces(*reader->GetChromatogramData(
      {Settings(TraceType::ChannelA, ""), Settings(TraceType::ChannelB, "")}, -1, -1));
  ASSERT_EQ(traces.size(), 2u);
  ASSERT_EQ(channels.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(traces[k].scans.size(), f.uvScans.size());
    for (std::int32_t n = 1; n <= 20; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      EXPECT_EQ(traces[k].scans[i], n);
      EXPECT_DOUBLE_EQ(traces[k].intensities[i], 1000.0 * 4.0 * n / 2);
      // A second check that does not rely on the factor of 1000: the total must agree with the
      // channel traces the same reader returns.
      EXPECT_DOUBLE_EQ(traces[k].intensities[i], (channels[0].intensities[i] + channels[1].intensities[i]) / 2);
      // Only the second trace has a delay, so this also shows that the delay of one request does
      // not reach the other in the same call.
      EXPECT_DOUBLE_EQ(traces[k].times[i], 0.1 * n + (k == 1 ? 0.5 : 0.0));
    }
  }
  EXPECT_THROW(reader->GetChromatogramData({total}, 0, 3), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(MsChromatogramJobsTest, BasePeakMassesComeFromConsecutiveBasePeakScansOnly) {
  using Corvane::Data::MakeSharedArray;
  // Builds a base-peak trace whose intensity column holds the masses 50, 60 and 70 for the three
  // given scans.
  const auto basePeaks = [](std::vector<std::int32_t> scans) {
    return DB::ChromatogramSignal(MakeSharedArray<double>({1, 2, 3}), MakeSharedArray<double>({50, 60, 70}),
                                  MakeSharedArray(std::move(scans)));
  };
  DB::ChromatogramSignal signal(MakeSharedArray<double>({1, 2, 3}), MakeSharedArray<double>({9, 9, 9}),
                                MakeSharedArray<std::int32_t>({4, 6, 7}));
  // Scan 6 is missing between 5 and 7, so a scan's position can no longer be worked out from its
  // number.
  Corvane::Mirevo::DataModel::MassSpecDevice::AddBasePeakMasses(signal, basePeaks({5, 7, 8}));
  EXPECT_EQ(signal.SignalBasePeakMasses(), nullptr);  // not consecutive: nothing changes
  // With consecutive scans from 5 on, the position is the scan number less 5: scan 6 takes entry
  // 1, which is 60, and scan 7 takes entry 2, which is 70.
  Corvane::Mirevo::DataModel::MassSpecDevice::AddBasePeakMasses(signal, basePeaks({5, 6, 7}));
  EXPECT_EQ(Values(signal.SignalBasePeakMasses()), (std::vector<double>{0, 60, 70}));  // scan 4 lies outside
}

TEST_F(RawFileChromatogramsTest, ExtendedTracesCarryTheMassOfEachScansLargestPeak) {
  auto reader = OpenMs(file);
  // A request without settings gives data of length 0, neither null nor an error.
  EXPECT_EQ(reader->GetChromatogramDataEx({}, -1, -1)->Length(), 0);
  // The loop below uses 400 and 700 as they stand, so it expects this tolerance to leave a range
  // with two ends unwidened.
  const auto options = std::make_shared<DB::MassOptions>(0.5, Corvane::Data::ToleranceUnits::amu, 2);
  const auto traces = Traces(*reader->GetChromatogramDataEx({Settings(TraceType::MassRange, "", {{400.0, 700.0}})},
                                                            -1, -1, options));
  const auto& t = traces.at(0);
  ASSERT_EQ(t.basePeaks.size(), example.Scans().size());
  for (std::size_t i = 0; i < t.basePeaks.size(); ++i) {
    const auto& s = example.Scans()[i];
    double mass = 0, best = 0;
    for (std::size_t k = 0; k < s.masses.size(); ++k) {
      // The strict comparison keeps the first of equally large peaks. If no peak lies in the
      // range, the wanted mass stays 0.
      if (s.masses[k] >= 400.0 && s.masses[k] <= 700.0 && s.intensities[k] > best) {
        best = s.intensities[k];
        mass = s.masses[k];
      }
    }
    EXPECT_NEAR(t.basePeaks[i], mass, 1e-6 * std::max(1.0, mass)) << "scan " << s.number;
  }
}

TEST_F(RawFileChromatogramsTest, ScanTimeAnalyticsRunOnTheFile) {
  DB::Analytics analytics(OpenMs(file));
  const auto pairs = analytics.FilteredScanTimes();
  ASSERT_EQ(pairs.size(), example.Scans().size());
  const auto deltas = analytics.DeltaTimes();
  // Differences lie between neighbouring scans, so there is one fewer than there are scans.
  ASSERT_EQ(deltas.size(), example.Scans().size() - 1);
  // Entry i is the time from scan i to the next one, so i + 1 stays within the scan list up to the
  // last step.
  for (std::size_t i = 0; i < deltas.size(); ++i) {
    EXPECT_EQ(pairs[i].first, example.Scans()[i].number);
    EXPECT_DOUBLE_EQ(deltas[i], example.Scans()[i + 1].time - example.Scans()[i].time);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
