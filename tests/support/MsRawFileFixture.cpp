#include "tests/support/MsRawFileFixture.h"

#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/ScanIndexBuilder.h"
#include "tests/support/TrailerScanEventsBuilder.h"

namespace VelmorPexton::Testing {

namespace {

// The device's records after its common part, for a payload starting at the absolute
// position `start`: segments, trailer-extra header, one tune-data record, the scan index,
// the trailer scan events, the trailer-extra records (one Long per scan) and the packets.
std::vector<std::uint8_t> Payload(const MsRawFileFixture& f, std::int64_t start, RunHeaderFixture& header) {
  ByteBuilder b;
  b.I32(static_cast<std::int32_t>(f.segments.size()));
  for (const auto& segment : f.segments) {
    b.I32(static_cast<std::int32_t>(segment.size()));
    for (const auto& event : segment) b.Bytes(event.Build().Take());
  }
  GenericHeaderBuilder trailer;
  trailer.Add(kLong, 0, "Scan:");
  b.Bytes(trailer.Build().Take());
  GenericHeaderBuilder tune;
  tune.Add(kLong, 0, "Spray voltage:");
  b.Bytes(tune.Build().Take()).Bytes(GenericRecordBuilder(tune).I32(0, 3500).Bytes());
  std::vector<std::vector<std::uint8_t>> packets;
  for (const auto& scan : f.scans) packets.push_back(BuildAdvancedPacket(scan.packet));
  std::int64_t packetOffset = 0;
  for (std::size_t i = 0; i < f.scans.size(); ++i) {
    const auto& scan = f.scans[i];
    MsIndexRecord r;
    r.ScanNumber = static_cast<std::int32_t>(i + 1);
    r.ScanTypeIndex = scan.scanTypeIndex;
    r.TrailerOffset = scan.trailerOffset;
    r.PacketType = scan.packetType;
    r.NumberPackets = scan.numberPackets;
    r.StartTime = scan.startTime;
    r.TIC = scan.tic;
    r.BasePeakIntensity = scan.basePeakIntensity;
    r.BasePeakMass = scan.basePeakMass;
    r.LowMass = scan.lowMass;
    r.HighMass = scan.highMass;
    r.CycleNumber = scan.cycleNumber;
    r.DataSize = static_cast<std::int32_t>(packets[i].size());
    r.DataOffset = packetOffset;
    packetOffset += r.DataSize;
    AppendMsIndexRecord(b, r, f.fileRevision);
  }
  AppendTrailerScanEvents(b, f.trailerEvents, header);
  header.trailerExtraPos = start + static_cast<std::int64_t>(b.Size());
  for (std::size_t i = 0; i < f.scans.size(); ++i) {
    b.Bytes(GenericRecordBuilder(trailer).I32(0, static_cast<std::int32_t>(100 + i)).Bytes());
  }
  header.packetPos = start + static_cast<std::int64_t>(b.Size());
  for (const auto& p : packets) b.Bytes(p);
  header.statusLogPos = start + static_cast<std::int64_t>(b.Size());
  const auto count = static_cast<std::int32_t>(f.scans.size());
  header.firstSpectrum = f.firstSpectrum.value_or(count > 0 ? 1 : 0);
  header.lastSpectrum = f.lastSpectrum.value_or(count);
  header.numTrailerExtra = count;
  header.numTuneData = 1;
  header.filterMassPrecision = f.filterMassPrecision;
  return b.Take();
}

}  // namespace

MsRawFileFixture MsRawFileFixture::ThreeScans() {
  MsRawFileFixture f;
  StoredScanEventBuilder event(66);
  event.Calibrator(1.5);
  f.segments = {{event}};
  for (int i = 1; i <= 3; ++i) {
    MsScanFixture scan;
    scan.startTime = 0.1 * i;
    scan.tic = 1500.0 + 500.0 * i;
    scan.basePeakIntensity = 1000.0;
    scan.basePeakMass = 149.0 + i;
    scan.lowMass = 100.0;
    scan.highMass = 300.0;
    scan.cycleNumber = i;
    scan.packet.Ranges = {{100, 300}};
    scan.packet.DefaultFeatureWord = 0x01000000;  // charge 1 on every label
    scan.packet.Centroids = {{{149.0 + i, 1000.0f}, {249.0 + i, 500.0f * static_cast<float>(i)}}};
    f.scans.push_back(scan);
  }
  return f;
}

MsRawFileFixture MsRawFileFixture::TrailerMs2Scans(const std::vector<double>& precursors) {
  MsRawFileFixture f = ThreeScans();
  f.filterMassPrecision = 2;
  const MsScanFixture scan = f.scans[0];
  f.scans.clear();
  for (std::size_t i = 0; i < precursors.size(); ++i) {
    MsScanFixture s = scan;
    s.startTime = 0.1 * static_cast<double>(i + 1);
    s.scanTypeIndex = -1;
    s.trailerOffset = static_cast<std::int32_t>(i);
    f.scans.push_back(s);
    auto e = StoredScanEventBuilder::AnyStates();
    e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursors[i], 2.0, 35.0, 1).MassRange(150, 520);
    f.trailerEvents.push_back(e);
  }
  return f;
}

RawFileFixture MsRawFileFixture::File() const {
  RawFileFixture file;
  file.preamble.header.fileRev = fileRevision;
  file.preamble.info.revision = fileRevision;
  file.preamble.row.revision = fileRevision;
  file.preamble.autoSampler.revision = fileRevision;
  file.preamble.validChecksum = true;
  DeviceFixture ms;
  ms.type = 0;
  ms.runHeader.revision = 24;
  ms.identity.name = "Mass spectrometer";
  file.devices = {ms};
  // The payload's absolute positions depend on where the device lands: build once to find it.
  RawFileFixture::Layout layout;
  file.devices[0].payload = Payload(*this, 0, file.devices[0].runHeader);
  file.Build(&layout);
  auto& device = file.devices[0];
  const std::size_t common = device.Build(fileRevision).size() - device.payload.size();
  device.payload = Payload(*this, static_cast<std::int64_t>(layout.devices[0] + common), device.runHeader);
  // The device's records start right after its common part.
  device.runHeader.spectPos = static_cast<std::int64_t>(layout.devices[0] + common);
  return file;
}

}  // namespace VelmorPexton::Testing
