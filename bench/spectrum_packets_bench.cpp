// Decoding a generated stream of advanced centroid and profile packets, as a device reads the
// spectra of a run; reports peaks (centroids plus profile points) per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/packets/AdvancedCentroidPackets.h"
#include "scans/packets/AdvancedProfilePackets.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;

// Builds a run of synthetic packets back to back in one buffer, then times constructing packet
// objects over it and reading their first segment's peaks. Put appends little-endian values,
// AppendPacket lays out one packet with it, and the benchmark notes where each packet starts. Even
// scans are decoded as centroids and odd ones as profiles, although every packet carries both
// parts.
template <class T>
void Put(std::vector<std::uint8_t>& out, T v) {
  // Kept as an index because resize may move the storage.
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  VelmorPexton::Corvane::Mirevo::FileIoStructs::LittleEndian::Store<T>(out.data() + at, v);
}

// One packet: one segment, `centroids` centroids and a profile of `peaks` runs of 12 points.
void AppendPacket(std::vector<std::uint8_t>& out, std::uint32_t centroids, std::uint32_t peaks, std::uint32_t seed) {
  std::vector<std::uint8_t> profile, block;
  Put<double>(profile, 1.0e6);
  Put<double>(profile, -2.0);
  Put<std::uint32_t>(profile, peaks);
  // Runs start every 40 positions and hold 12 points, leaving gaps of 28. With 60 runs the last
  // covers 2370 to 2381, inside the total of 2420.
  Put<std::uint32_t>(profile, peaks * 40 + 20);
  for (std::uint32_t p = 0; p < peaks; ++p) {
    Put<std::uint32_t>(profile, p * 40 + 10);
    Put<std::uint32_t>(profile, 12);
    for (int k = 0; k < 12; ++k) Put<float>(profile, static_cast<float>((seed + p + k) % 1000 + 1));
  }
  Put<std::uint32_t>(block, centroids);
  for (std::uint32_t c = 0; c < centroids; ++c) {
    Put<float>(block, 100.0f + static_cast<float>(c) * 0.5f);
    Put<float>(block, static_cast<float>((seed * 7 + c) % 5000));
  }
  Put<std::uint32_t>(out, 1);
  // Sizes are stored in 4-byte words, which is why both parts are built before the header. With 60
  // runs and 400 centroids they are 846 and 801.
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(profile.size() / 4));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(block.size() / 4));
  Put<std::uint32_t>(out, 0x01000000);
  for (int i = 0; i < 4; ++i) Put<std::uint32_t>(out, 0);
  Put<float>(out, 100.0f);
  Put<float>(out, 2000.0f);
  out.insert(out.end(), profile.begin(), profile.end());
  out.insert(out.end(), block.begin(), block.end());
}

void BM_DecodeAdvancedPacketStream(benchmark::State& state) {
  const int scans = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> bytes;
  std::vector<std::int64_t> offsets;
  for (int i = 0; i < scans; ++i) {
    // Must be taken before appending, while the buffer's size is still this packet's start;
    // packets are 6628 bytes apart here.
    offsets.push_back(static_cast<std::int64_t>(bytes.size()));
    AppendPacket(bytes, 400, 60, static_cast<std::uint32_t>(i));
  }
  const ReaderPtr reader = std::make_shared<MemoryArrayReader>(std::move(bytes));
  const auto calibration = [] { return std::vector<double>{0, 0, 1.0e8, 0}; };
  std::int64_t peaks = 0;
  for (auto _ : state) {
    for (int i = 0; i < scans; ++i) {
      if (i % 2 == 0) {
        FtCentroidPacket packet(reader, offsets[static_cast<std::size_t>(i)], 66);
        peaks += static_cast<std::int64_t>(packet.SegmentPeaks()[0].DataPeaks().size());
      } else {
        FtProfilePacket packet(reader, offsets[static_cast<std::size_t>(i)], calibration, 66);
        peaks += static_cast<std::int64_t>(packet.SegmentPeaks()[0].DataPeaks().size());
      }
    }
  }
  state.counters["peaks_per_second"] = benchmark::Counter(static_cast<double>(peaks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAdvancedPacketStream)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
