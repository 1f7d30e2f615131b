// Writing a 10,000-scan raw file through the raw-file writer and its mass-spectrometer device
// writer, beside writing the same number of bytes with plain write(2) calls, one per scan.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/file/RawFileWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace VelmorPexton::Corvane;
using Data::MakeSharedArray;

// Compares the time to build a complete raw file with the time to push as many bytes through the
// kernel. The scans are built in memory before timing starts, and WriteFile then takes them
// through the file writer and the device writer. The plain benchmark first runs WriteFile once,
// untimed, to learn the size it has to match. Both use a new path per iteration and delete the
// file with the timer paused, so the disk does not fill up and removal is not measured.
constexpr int kScans = 10000;
constexpr int kPeaks = 50;

// The process id in the folder name keeps two concurrent runs apart. The folder is created on
// demand, and an existing one is accepted, so this can be called once per iteration.
std::string ScratchPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("velmor-write-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return (folder / name).string();
}

// One FT-centroid scan of kPeaks peaks with its centroid stream.
std::shared_ptr<Data::Business::MsInstrumentData> Scan(int index) {
  std::vector<double> masses, intensities;
  std::vector<Data::Business::LabelPeak> peaks;
  for (int p = 0; p < kPeaks; ++p) {
    // Masses ascend in steps of 20 and shift slightly per scan, so no two scans are equal. The
    // highest is 150 + 980 + 9.999 = 1139.999, inside the 100 to 2000 range declared below.
    masses.push_back(150.0 + 20.0 * p + 0.001 * index);
    intensities.push_back(1000.0 + p);
    Data::Business::LabelPeak peak;
    peak.SetMass(masses.back());
    peak.SetIntensity(intensities.back());
    peak.SetCharge(1);
    peak.SetResolution(60000);
    peaks.push_back(peak);
  }
  auto scan = std::make_shared<Data::Business::SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  // Positions, intensities and flags are parallel arrays of kPeaks entries; the single segment
  // size must equal that length.
  scan->SetFlags(MakeSharedArray(std::vector<Data::PeakOptions>(masses.size())));
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{kPeaks}));
  scan->SetRanges(MakeSharedArray(std::vector<Data::Business::Range>{Data::Business::Range(100, 2000)}));
  auto data = std::make_shared<Data::Business::MsInstrumentData>();
  data->SetScanData(scan);
  auto stream = std::make_shared<Data::Business::CentroidStream>();
  stream->SetLabelPeaks(peaks);
  data->SetCentroidData(stream);
  auto statistics = std::make_shared<Data::Business::ScanStatistics>();
  statistics->SetPacketType(20);
  // Start times rise with the index and end at 9.999, just under the expected run time of 10 set
  // in WriteFile.
  statistics->SetStartTime(0.001 * index);
  statistics->SetLowMass(100);
  statistics->SetHighMass(2000);
  data->SetStatisticsData(statistics);
  data->SetEventData(std::make_shared<Data::Business::ScanEventBuilder>());
  return data;
}

// The order matters: the device writer is made from the open writer's file name, prepared once
// before the first scan, and disposed before the file writer. The size is read last, after both
// are disposed. The scans are passed as raw pointers, so the caller's vector must keep them alive
// throughout.
std::int64_t WriteFile(const std::string& path,
                       const std::vector<std::shared_ptr<Data::Business::MsInstrumentData>>& scans) {
  auto writer = Mirevo::Writers::RawFileWriterAdapter::GetRawFileWriter(path, false, true);
  writer->SaveRawFile(true);
  Mirevo::Writers::MassSpecDeviceWriter ms(-1, writer->RawFileName(), true, 66, 24, 1);
  writer->RefreshViewOfFile();
  Data::Business::InstrumentData identity;
  identity.SetName("Bench");
  Data::Business::MassSpecGenericHeaders headers;
  Data::Business::MassSpecRunHeaderInfo info;
  info.SetExpectedRunTime(10);
  info.SetMassResolution(0.5);
  Data::Business::ScanEventsBuilder events;
  events.AddSegment({std::make_shared<Data::Business::ScanEventBuilder>()});
  ms.PrepareForRun(&identity, &headers, &info, &events);
  for (const auto& scan : scans) ms.WriteInstData(scan.get());
  ms.Dispose();
  writer->SaveRawFile(false);
  writer->Dispose();
  return static_cast<std::int64_t>(fs::file_size(path));
}

std::vector<std::shared_ptr<Data::Business::MsInstrumentData>> Scans() {
  std::vector<std::shared_ptr<Data::Business::MsInstrumentData>> scans;
  for (int i = 0; i < kScans; ++i) scans.push_back(Scan(i));
  return scans;
}

void BM_RawFileWriter10000Scans(benchmark::State& state) {
  const auto scans = Scans();
  std::int64_t bytes = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string path = ScratchPath(("writer" + std::to_string(run++) + ".raw").c_str());
    bytes = WriteFile(path, scans);
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(bytes * state.iterations());
}
BENCHMARK(BM_RawFileWriter10000Scans)->Unit(benchmark::kMillisecond);

// The same number of bytes as the writer's file, in one write(2) per scan.
void BM_PlainWrite10000Scans(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count; the
  // static makes the sizing run happen once per process.
  static const std::int64_t total = [] {
    const std::string path = ScratchPath("size.raw");
    const std::int64_t n = WriteFile(path, Scans());
    fs::remove(path);
    return n;
  }();
  const std::size_t chunk = static_cast<std::size_t>(total / kScans);
  // Holds one chunk plus the division remainder, so that the last write can make up the exact
  // total. For 12,345,678 bytes the chunk is 1234 and the remainder 5678: 9999 writes of 1234 and
  // one of 6912.
  const std::vector<char> buffer(chunk + static_cast<std::size_t>(total % kScans), 'x');
  int run = 0;
  for (auto _ : state) {
    const std::string path = ScratchPath(("plain" + std::to_string(run++) + ".raw").c_str());
    // O_EXCL refuses a name that already exists, so this depends on the run counter and on the
    // removal below.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    for (int i = 0; i < kScans; ++i) {
      const std::size_t n = i + 1 < kScans ? chunk : buffer.size();
      benchmark::DoNotOptimize(::write(fd, buffer.data(), n));
    }
    ::close(fd);
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(total);
  state.SetBytesProcessed(total * state.iterations());
}
BENCHMARK(BM_PlainWrite10000Scans)->Unit(benchmark::kMillisecond);

}  // namespace
