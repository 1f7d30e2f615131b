// Encoding FT centroid scans as a writer packs an acquisition: 10,000 scans of 400 peaks with
// their label peaks, beside a plain copy of the same packet bytes, so that the encoder's cost
// reads as a multiple of moving its output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/records/MsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/LabelPeak.h"
#include "data/spectra/SegmentedScan.h"
#include "scans/packets/AdvancedPacketBase.h"

namespace {

using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Corvane::Mirevo::StructWrappers::Packets::AdvancedPacketBase;

// Times CompressCentroids over generated scans and, as a yardstick, a copy of the packets it
// yields. Both benchmarks take their input from Scans, which builds the set once and shares it.
// The copy benchmark encodes all packets before its timed loop, so its figure holds no encoding,
// and both report bytes and scans per second over the same packets.
constexpr int kScans = 10000;
constexpr int kPeaks = 400;

std::vector<std::shared_ptr<MsInstrumentData>> MakeScans() {
  std::vector<std::shared_ptr<MsInstrumentData>> scans;
  scans.reserve(kScans);
  for (int s = 0; s < kScans; ++s) {
    std::vector<double> masses(kPeaks), intensities(kPeaks);
    std::vector<LabelPeak> labels(kPeaks);
    for (int i = 0; i < kPeaks; ++i) {
      // Masses rise from 150 in steps of 4.5 to about 1945.5. The small shift, at most 0.0096,
      // makes neighbouring scans differ without disturbing the order.
      masses[i] = 150.0 + i * 4.5 + (s % 97) * 1e-4;
      // Stays between 1,000 and 100,999; scan 1, peak 2 gives 1000 + 31 + 34 = 1065.
      intensities[i] = 1000.0 + ((s * 31 + i * 17) % 100000);
      labels[i].SetMass(masses[i]);
      labels[i].SetIntensity(intensities[i]);
      labels[i].SetResolution(60000.0 + i);
      labels[i].SetCharge(i % 4);
      // Marks peaks 0, 50, 100 and so on up to 350, 8 in each scan, so the encoder also meets
      // flagged peaks.
      labels[i].SetFlag(i % 50 == 0 ? PeakOptions::Reference : PeakOptions::None);
    }
    auto data = std::make_shared<MsInstrumentData>();
    data->SetScanData(SegmentedScan::FromMassesAndIntensities(MakeSharedArray(masses), MakeSharedArray(intensities)));
    auto stream = std::make_shared<CentroidStream>();
    stream->SetLabelPeaks(labels);
    data->SetCentroidData(stream);
    std::vector<NoiseAndBaseline> noise;
    // Twenty nodes 90 apart, from 150 to 1860, with constant noise and baseline.
    for (int n = 0; n < 20; ++n) noise.emplace_back(150.0f + n * 90.0f, 50.0f, 10.0f);
    data->SetNoiseData(MakeSharedArray(noise));
    scans.push_back(std::move(data));
  }
  return scans;
}

const std::vector<std::shared_ptr<MsInstrumentData>>& Scans() {
  // Built on the first call, which both benchmarks make before their timed loops, and kept until
  // the program ends.
  static const auto scans = MakeScans();
  return scans;
}

void BM_EncodeFtCentroidScans(benchmark::State& state) {
  const auto& scans = Scans();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // Reset in each iteration so that it ends as the size of one pass, which is then multiplied by
    // the iteration count.
    bytes = 0;
    for (const auto& scan : scans) {
      const auto packet = AdvancedPacketBase::CompressCentroids(*scan);
      bytes += static_cast<std::int64_t>(packet.size());
      benchmark::DoNotOptimize(packet.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["scans/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kScans), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeFtCentroidScans)->Unit(benchmark::kMillisecond);

// The same packets' bytes copied into new buffers of their size, one per scan.
void BM_CopyFtCentroidPacketBytes(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> packets;
  for (const auto& scan : Scans()) packets.push_back(AdvancedPacketBase::CompressCentroids(*scan));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& packet : packets) {
      // The new vector is allocated and zero-filled before the copy, and both costs are part of
      // the time.
      std::vector<std::uint8_t> copy(packet.size());
      std::memcpy(copy.data(), packet.data(), packet.size());
      bytes += static_cast<std::int64_t>(copy.size());
      benchmark::DoNotOptimize(copy.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["scans/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kScans), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyFtCentroidPacketBytes)->Unit(benchmark::kMillisecond);

}  // namespace
