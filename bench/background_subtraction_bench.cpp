// Background subtraction over a generated raw file of 1,000 FT profile scans (scans 1-500 the
// foreground range, 501-1000 the background), beside a plain sum of the same intensity arrays
// (read once beforehand) and beside reading and summing them through the reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/Device.h"
#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "processing/background/BackgroundSubtractor.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton;
using Corvane::BackgroundSubtraction::BackgroundSubtractionSettings;
using Corvane::BackgroundSubtraction::BackgroundSubtractor;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

constexpr std::int32_t kScans = 1000;
constexpr std::uint32_t kSamples = 20000;  // frequency samples per scan
constexpr std::uint32_t kPeakStep = 40;    // one seven-point peak every 40 samples

double TimeOf(std::int32_t scan) { return 0.01 * scan; }

// Mass = 1e7 / f on the grid 1e5 - i: every scan covers m/z 100-125 with 500 peaks, shifted
// by a few samples from scan to scan and scaled by its number.
Testing::MsRawFileFixture ProfileScans() {
  Testing::MsRawFileFixture f = Testing::MsRawFileFixture::ThreeScans();
  Testing::StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e7).Calibrator(0);
  f.segments = {{event}};
  const Testing::MsScanFixture model = f.scans[0];
  f.scans.clear();
  for (std::int32_t n = 1; n <= kScans; ++n) {
    Testing::MsScanFixture scan = model;
    scan.startTime = TimeOf(n);
    scan.cycleNumber = n;
    scan.packetType = 21;
    scan.lowMass = 99.0;
    scan.highMass = 126.0;
    scan.packet.Ranges = {{99, 126}};
    scan.packet.Centroids = {{{1e7 / (1e5 - 100.0), 10.0f}}};
    Testing::AdvancedPacketSpec::ProfileSegment segment{1e5, -1.0, kSamples, {}};
    const float scale = 1.0f + static_cast<float>(n % 17);
    for (std::uint32_t start = static_cast<std::uint32_t>(n % 5); start + 7 < kSamples; start += kPeakStep) {
      segment.SubSegments.push_back(
          {start, {0.1f * scale, 0.4f * scale, 0.8f * scale, 1.0f * scale, 0.8f * scale, 0.4f * scale, 0.1f * scale}});
    }
    scan.packet.Profile = {segment};
    f.scans.push_back(std::move(scan));
  }
  return f;
}

const Testing::TempFile& GeneratedFile() {
  static const Testing::TempFile file(ProfileScans().Build());
  return file;
}

std::shared_ptr<RawFileAccess> OpenGenerated(benchmark::State& state) {
  auto reader = RawFileAccess::Create(GeneratedFile().Path());
  if (!reader->IsOpen() || reader->IsError()) {
    state.SkipWithError("the generated file did not open");
    return nullptr;
  }
  reader->SelectInstrument(Device::MS, 1);
  return reader;
}

std::int64_t PointsOf(RawFileAccess& reader) {
  std::int64_t points = 0;
  for (std::int32_t n = 1; n <= kScans; ++n)
    points += reader.GetSegmentedScanFromScanNumber(n, nullptr)->PositionCount();
  return points;
}

void BM_BackgroundSubtraction(benchmark::State& state) {
  const auto reader = OpenGenerated(state);
  if (!reader) return;
  const std::string filter = reader->GetFilterForScanNumber(1)->ToString();
  BackgroundSubtractionSettings settings;
  settings.SetSelectedRange1(true);
  settings.SetRange1StartTime(TimeOf(kScans / 2 + 1));
  settings.SetRange1EndTime(TimeOf(kScans));
  std::int64_t combined = 0;
  for (auto _ : state) {
    BackgroundSubtractor subtractor;
    auto result =
        subtractor.GetBackgroundSubtraction(std::static_pointer_cast<Corvane::Data::Interfaces::IRawData>(reader),
                                            filter, &settings, TimeOf(1), TimeOf(kScans / 2));
    if (!result) {
      state.SkipWithError("no subtraction");
      return;
    }
    combined = static_cast<std::int64_t>(subtractor.ScanList().size());
    benchmark::DoNotOptimize(result);
  }
  state.counters["background_scans"] = static_cast<double>(combined);
  state.SetItemsProcessed(state.iterations() * PointsOf(*reader));
}
BENCHMARK(BM_BackgroundSubtraction)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: every intensity of the 1,000 scans added once, the arrays already in memory.
void BM_BackgroundSubtractionPlainSum(benchmark::State& state) {
  const auto reader = OpenGenerated(state);
  if (!reader) return;
  std::vector<Corvane::Data::SharedArray<double>> arrays;
  std::int64_t points = 0;
  for (std::int32_t n = 1; n <= kScans; ++n) {
    arrays.push_back(reader->GetSegmentedScanFromScanNumber(n, nullptr)->Intensities());
    points += static_cast<std::int64_t>(arrays.back()->size());
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (const auto& array : arrays) {
      for (double v : *array) sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_BackgroundSubtractionPlainSum)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sum with every scan read and decoded from the file on each pass.
void BM_BackgroundSubtractionReadAndSum(benchmark::State& state) {
  const auto reader = OpenGenerated(state);
  if (!reader) return;
  std::int64_t points = 0;
  for (auto _ : state) {
    double sum = 0.0;
    points = 0;
    for (std::int32_t n = 1; n <= kScans; ++n) {
      const auto values = reader->GetSegmentedScanFromScanNumber(n, nullptr)->Intensities();
      for (double v : *values) sum += v;
      points += static_cast<std::int64_t>(values->size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_BackgroundSubtractionReadAndSum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
