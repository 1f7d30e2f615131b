/*
 * Builds a one-device raw file in two passes, because the run header stores absolute positions
 * that are known only once the file has been laid out. File prepares the preamble and the device,
 * calls Payload once to learn where the device lands, then calls it again with the real start.
 * Payload writes the records in their stored order and fills the run header passed to it with
 * matching positions and counts. The presets only set fixture values; those based on ThreeScans
 * replace its scans or add logs to it.
 */
#include "tests/support/MsRawFileFixture.h"

#include <string>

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
  std::vector<std::vector<std::uint8_t>> trailerRecords = f.trailerRecords;
  if (f.trailerHeader) {
    trailer = *f.trailerHeader;
  } else {
    trailer.Add(kLong, 0, "Scan:");
    // Records given without a header are dropped, because they were not laid out for this default
    // header; the loop writes one per scan instead.
    trailerRecords.clear();
    for (std::size_t i = 0; i < f.scans.size(); ++i) {
      trailerRecords.push_back(GenericRecordBuilder(trailer).I32(0, static_cast<std::int32_t>(100 + i)).Bytes());
    }
  }
  b.Bytes(trailer.Build().Take());
  GenericHeaderBuilder tune;
  std::vector<std::vector<std::uint8_t>> tuneRecords = f.tuneRecords;
  // Given tune records are used only together with a given header; otherwise both are replaced, so
  // that header and records keep one layout.
  if (f.tuneHeader) {
    tune = *f.tuneHeader;
  } else {
    tune.Add(kLong, 0, "Spray voltage:");
    tuneRecords = {GenericRecordBuilder(tune).I32(0, 3500).Bytes()};
  }
  b.Bytes(tune.Build().Take());
  for (const auto& record : tuneRecords) b.Bytes(record);
  // The packets are built ahead of their turn, since the index written before them needs each
  // size.
  std::vector<std::vector<std::uint8_t>> packets;
  for (const auto& scan : f.scans) packets.push_back(BuildAdvancedPacket(scan.packet));
  // Index offsets count from the first packet, not from the file start, so they stay the same in
  // both passes. ThreeScans has packets of 60 bytes (32 of header, 8 of range, 20 of centroids),
  // which gives offsets 0, 60 and 120.
  std::int64_t packetOffset = 0;
  for (std::size_t i = 0; i < f.scans.size(); ++i) {
    const auto size = static_cast<std::int32_t>(packets[i].size());
    AppendMsIndexRecord(b, f.scans[i].IndexRecord(static_cast<std::int32_t>(i + 1), packetOffset, size),
                        f.fileRevision);
    packetOffset += size;
  }
  AppendTrailerScanEvents(b, f.trailerEvents, header);
  // The start plus the bytes written so far is the absolute position of whatever is appended next,
  // so each position must be taken right before its block.
  header.trailerExtraPos = start + static_cast<std::int64_t>(b.Size());
  for (const auto& record : trailerRecords) b.Bytes(record);
  header.packetPos = start + static_cast<std::int64_t>(b.Size());
  for (const auto& p : packets) b.Bytes(p);
  header.statusLogPos = start + static_cast<std::int64_t>(b.Size());
  const auto count = static_cast<std::int32_t>(f.scans.size());
  // An override changes the header alone, not the scans written. Without one, three scans give the
  // range 1 to 3 and an empty list gives 0 to 0.
  header.firstSpectrum = f.firstSpectrum.value_or(count > 0 ? 1 : 0);
  header.lastSpectrum = f.lastSpectrum.value_or(count);
  header.numTrailerExtra = static_cast<std::int32_t>(trailerRecords.size());
  header.numTuneData = static_cast<std::int32_t>(tuneRecords.size());
  header.filterMassPrecision = f.filterMassPrecision;
  return b.Take();
}

}  // namespace

// Size and offset come from the caller, as only Payload knows them after building the packets;
// numberPackets is stored as the test set it and is not derived from the packet.
MsIndexRecord MsScanFixture::IndexRecord(std::int32_t number, std::int64_t dataOffset, std::int32_t dataSize) const {
  MsIndexRecord r;
  r.ScanNumber = number;
  r.ScanTypeIndex = scanTypeIndex;
  r.TrailerOffset = trailerOffset;
  r.PacketType = packetType;
  r.NumberPackets = numberPackets;
  r.StartTime = startTime;
  r.TIC = tic;
  r.BasePeakIntensity = basePeakIntensity;
  r.BasePeakMass = basePeakMass;
  r.LowMass = lowMass;
  r.HighMass = highMass;
  r.CycleNumber = cycleNumber;
  r.DataSize = dataSize;
  r.DataOffset = dataOffset;
  return r;
}

MsRawFileFixture MsRawFileFixture::ThreeScans() {
  MsRawFileFixture f;
  StoredScanEventBuilder event(66);
  event.Calibrator(1.5);
  // All three scans keep the default scanTypeIndex 0, segment 0 and event 0, so they share this
  // one event.
  f.segments = {{event}};
  for (int i = 1; i <= 3; ++i) {
    MsScanFixture scan;
    scan.startTime = 0.1 * i;
    // The header values are set on their own, not computed from the centroids: scan 2 stores 2500
    // here while its two intensities add up to 2000.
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
  // This must be a copy, because the next line destroys the scan it is taken from. Every new scan
  // keeps its packet and peak values and differs only in time and event.
  const MsScanFixture scan = f.scans[0];
  f.scans.clear();
  for (std::size_t i = 0; i < precursors.size(); ++i) {
    MsScanFixture s = scan;
    s.startTime = 0.1 * static_cast<double>(i + 1);
    s.scanTypeIndex = -1;
    // One scan and one event are added per turn, so position i in the trailer list belongs to scan
    // i + 1.
    s.trailerOffset = static_cast<std::int32_t>(i);
    f.scans.push_back(s);
    auto e = StoredScanEventBuilder::AnyStates();
    e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursors[i], 2.0, 35.0, 1).MassRange(150, 520);
    f.trailerEvents.push_back(e);
  }
  return f;
}

MsRawFileFixture MsRawFileFixture::DataDependentScans(const std::vector<double>& precursors, double extraPrecursor) {
  MsRawFileFixture f = ThreeScans();
  f.filterMassPrecision = 2;
  const MsScanFixture base = f.scans[0];
  f.scans.clear();
  // Byte 6 takes the MS order and byte 10 the data-dependent mark; the other bytes are the same
  // for masters and dependents.
  const auto event = [](std::int8_t order, std::uint8_t dependent) {
    auto e = StoredScanEventBuilder::AnyStates();
    e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, static_cast<std::uint8_t>(order)).Byte(10, dependent).Byte(40, 4);
    return e;
  };
  // Time and trailer offset both come from the scan count before the push, so they have to be set
  // first. Two precursors give five scans: master, two dependents with widths 1 and 2, master,
  // extra dependent, at 0.1 to 0.5 minutes.
  const auto add = [&](StoredScanEventBuilder e) {
    MsScanFixture s = base;
    s.startTime = 0.1 * static_cast<double>(f.scans.size() + 1);
    s.scanTypeIndex = -1;
    s.trailerOffset = static_cast<std::int32_t>(f.scans.size());
    f.scans.push_back(s);
    f.trailerEvents.push_back(e.MassRange(150, 2000));
  };
  add(event(1, 0));
  for (std::size_t i = 0; i < precursors.size(); ++i) {
    add(event(2, 1).Reaction(precursors[i], 1.0 + static_cast<double>(i), 35.0, 1));
  }
  add(event(1, 0));
  add(event(2, 1).Reaction(extraPrecursor, 1.0, 35.0, 1));
  return f;
}

namespace {

// Shared by the stored header and StatusRecord, which addresses fields by their position here. The
// heading takes position 0, so the voltage is field 1 and the pump hours field 6; inserting a
// field shifts the numbers after it.
GenericHeaderBuilder StatusHeader() {
  GenericHeaderBuilder h;
  h.Add(kEmpty, 0, "Source");
  h.Number(kDouble, "Source Voltage (kV):", 2);
  h.Number(kFloat, "Vacuum (Torr):", 3, true);
  h.Add(kCharString, 12, "Pump State:");
  h.Add(kYesNo, 0, "Ready:");
  h.Add(kOnOff, 0, "Spray:");
  h.Add(kLong, 0, "Pump Hours:");
  return h;
}

}  // namespace

// The tables hold three entries, so k must be 0, 1 or 2.
std::vector<std::uint8_t> MsRawFileFixture::StatusRecord(std::size_t k) {
  static const double voltage[] = {4.5, 4.52, 4.49};
  static const float vacuum[] = {1.5e-5f, 2e-5f, 1.25e-5f};
  static const char* state[] = {"Running", "Running", "Idle"};
  const std::uint8_t on = k < 2 ? 1 : 0;
  return GenericRecordBuilder(StatusHeader())
      .F64(1, voltage[k])
      .F32(2, vacuum[k])
      .Ascii(3, state[k])
      .U8(4, on)
      .U8(5, on)
      .I32(6, static_cast<std::int32_t>(1200 + k))
      .Bytes();
}

MsRawFileFixture MsRawFileFixture::WithLogs() {
  MsRawFileFixture f = ThreeScans();
  GenericHeaderBuilder trailer;
  trailer.Add(kLong, 0, "Charge State:");
  trailer.Number(kDouble, "Monoisotopic M/Z:", 4);
  trailer.Number(kFloat, "Ion Injection Time (ms):", 2);
  trailer.Add(kCharString, 8, "Scan Description:");
  trailer.Add(kOnOff, 0, "Lock Mass:");
  // With a header set, Payload writes the records below instead of its default ones, so there must
  // be one for each scan.
  f.trailerHeader = trailer;
  for (std::size_t k = 0; k < f.scans.size(); ++k) {
    f.trailerRecords.push_back(GenericRecordBuilder(trailer)
                                   .I32(0, static_cast<std::int32_t>(2 + k))
                                   .F64(1, 500.25 + static_cast<double>(k))
                                   .F32(2, 12.5f * static_cast<float>(k + 1))
                                   .Ascii(3, "MS2 #" + std::to_string(k))
                                   .U8(4, k % 2 == 0 ? 1 : 0)
                                   .Bytes());
  }
  GenericHeaderBuilder tune;
  tune.Number(kDouble, "Spray Voltage (kV):", 2);
  tune.Add(kYesNo, 0, "Sheath Gas On:");
  tune.Add(kWideCharString, 6, "Source:");
  f.tuneHeader = tune;
  f.tuneRecords = {GenericRecordBuilder(tune).F64(0, 3.5).U8(1, 1).Wide(2, "ESI").Bytes(),
                   GenericRecordBuilder(tune).F64(0, 4.25).U8(1, 0).Wide(2, "APCI").Bytes()};
  f.statusHeader = StatusHeader();
  // Each status record lies 0.05 minutes before a scan, and the two errors fall between scans 1
  // and 2 and between scans 2 and 3, so no log time equals a scan time.
  f.statusRecords = {{0.05f, StatusRecord(0)}, {0.15f, StatusRecord(1)}, {0.25f, StatusRecord(2)}};
  f.errorLog = {{0.12f, "Spray unstable"}, {0.27f, "Vacuum low"}};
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
  // Status records without a header are left out, and the run header's count is then not set here.
  if (statusHeader) {
    ms.statusLog = BuildStatusLog(*statusHeader, statusRecords).Take();
    ms.runHeader.numStatusLog = static_cast<std::int32_t>(statusRecords.size());
  }
  if (!errorLog.empty()) {
    ms.errorLog = BuildErrorLog(errorLog).Take();
    ms.runHeader.numErrorLog = static_cast<std::int32_t>(errorLog.size());
  }
  // The device is copied into the file, so later changes must go to file.devices[0] and not to ms.
  file.devices = {ms};
  // The payload's absolute positions depend on where the device lands: build once to find it.
  RawFileFixture::Layout layout;
  // Start 0 is provisional: the positions it puts into the run header are overwritten by the
  // second call.
  file.devices[0].payload = Payload(*this, 0, file.devices[0].runHeader);
  file.Build(&layout);
  auto& device = file.devices[0];
  // Whatever the device writes besides its payload counts as the common part. A device at 4000
  // that builds to 1500 bytes with a payload of 300 has a common part of 1200, so its payload
  // starts at 5200.
  const std::size_t common = device.Build(fileRevision).size() - device.payload.size();
  device.payload = Payload(*this, static_cast<std::int64_t>(layout.devices[0] + common), device.runHeader);
  // The device's records start right after its common part.
  device.runHeader.spectPos = static_cast<std::int64_t>(layout.devices[0] + common);
  return file;
}

}  // namespace VelmorPexton::Testing
