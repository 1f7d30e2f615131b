/*
 * Writes the planned acquisition as a raw file with a mass spectrometer and a UV detector. Fixture
 * copies the plan into the preamble, assembles the mass spectrometer's payload section by section
 * while noting where sections start, and then lays out the file once to turn those offsets into
 * file positions in the run headers. The fixture it returns is already positioned, so Build only
 * has to serialize it. Index records, packets, trailer events and trailer-extra records are all
 * produced in the order of Scans(), which lets one position serve a scan in each of these lists.
 */
#include "tests/support/ExampleRawFile.h"

#include <algorithm>
#include <cmath>

#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/ScanIndexBuilder.h"
#include "tests/support/StoredScanEventBuilder.h"
#include "tests/support/TrailerScanEventsBuilder.h"

namespace VelmorPexton::Testing {
namespace {

constexpr int kRevision = 66;

// Offsets in the fixed scan-event record.
enum : std::size_t {
  kDetector = 3, kPolarity = 4, kData = 5, kOrder = 6, kScanType = 7, kDependent = 10, kIonization = 11,
  kUpper = 12, kSidType = 24, kLower = 26, kIndex = 28, kAm = 36, kAnalyzer = 40, kMpdType = 46, kEcdType = 56,
  kCvType = 123,
};

// An event with every optional attribute left "any", so that the filter text names only what
// the acquisition set.
StoredScanEventBuilder PlainEvent() {
  StoredScanEventBuilder b(kRevision);
  // The fill comes first and the calls after it override single fields; in the other order it
  // would wipe them out.
  b.Fill(2).Byte(kDetector, 1).Byte(kScanType, 0).Byte(kIonization, 5).Byte(kSidType, 4).Int(kUpper, 0)
      .Byte(kLower, 0).Byte(kLower + 1, 0).Int(kIndex, -1).Int(kAm, 3).Byte(kMpdType, 1).Byte(kEcdType, 1)
      .Byte(kCvType, 4).Byte(kPolarity, 1);
  // These fields hold doubles, for which a repeated fill byte is no sensible number, so they are
  // zeroed one by one.
  for (std::size_t o : {16u, 48u, 64u, 80u, 96u, 112u}) b.Double(o, 0.0);
  return b;
}

GenericHeaderBuilder TrailerExtraHeader() {
  // Item order and types are a contract with Fixture, which writes the records by item number: a
  // 32-bit integer at 0 and a double at 1.
  GenericHeaderBuilder h;
  h.Number(kLong, ExampleRawFile::TrailerExtraLabels()[0], 0);
  h.Number(kDouble, ExampleRawFile::TrailerExtraLabels()[1], 3);
  return h;
}

GenericHeaderBuilder TuneDataHeader() {
  // Both items are doubles, matching the two F64 calls that write the single tune record.
  GenericHeaderBuilder h;
  h.Number(kDouble, ExampleRawFile::TuneDataLabels()[0], 2);
  h.Number(kDouble, ExampleRawFile::TuneDataLabels()[1], 1);
  return h;
}

GenericHeaderBuilder StatusLogHeader() {
  const auto& labels = ExampleRawFile::StatusLogLabels();
  GenericHeaderBuilder h;
  h.Number(kDouble, labels[0], 2);
  h.Number(kFloat, labels[1], 3, true);
  // The text field is eight characters wide; Ascii cuts a longer text and leaves the rest of a
  // shorter one zero.
  h.Add(kCharString, 8, labels[2]);
  h.Add(kYesNo, 0, labels[3]);
  h.Add(kOnOff, 0, labels[4]);
  h.Add(kLong, 0, labels[5]);
  return h;
}

InstrumentIdFixture IdentityOf(const Corvane::Data::Business::InstrumentData& instrument) {
  return {.channelLabels = instrument.ChannelLabels(),
          .name = instrument.Name(),
          .model = instrument.Model(),
          .serialNumber = instrument.SerialNumber(),
          .softwareVersion = instrument.SoftwareVersion(),
          .hardwareVersion = instrument.HardwareVersion(),
          .axisLabelX = instrument.AxisLabelX(),
          .axisLabelY = instrument.AxisLabelY()};
}

// Centroid scans carry peaks and noise triples and no profile; profile scans carry one segment and
// no peaks. The parallel vectors of the scan are read by the index of `masses`, so they must be at
// least as long as it.
std::vector<std::uint8_t> PacketOf(const ExampleScan& s) {
  AdvancedPacketSpec advanced;
  advanced.Ranges = {{static_cast<float>(s.lowMass), static_cast<float>(s.highMass)}};
  if (s.centroid) {
    // Accurate (64-bit) centroid masses; every label has the default charge.
    advanced.DefaultFeatureWord = 0x10000u | (static_cast<std::uint32_t>(s.charge) << 24);
    std::vector<AdvancedPacketSpec::Centroid> peaks;
    for (std::size_t i = 0; i < s.masses.size(); ++i) {
      peaks.push_back({s.masses[i], static_cast<float>(s.intensities[i])});
      // The triples are flat, in the order mass, noise, baseline, with one triple per peak.
      advanced.NoiseTriples.push_back(static_cast<float>(s.masses[i]));
      advanced.NoiseTriples.push_back(static_cast<float>(s.noises[i]));
      advanced.NoiseTriples.push_back(static_cast<float>(s.baselines[i]));
    }
    advanced.Centroids = {peaks};
  } else {
    // One empty list, not an empty vector of lists, so that the single mass range still has its
    // entry.
    advanced.Centroids = {{}};
    AdvancedPacketSpec::ProfileSegment segment;
    segment.BaseAbscissa = s.lowMass;
    segment.AbscissaSpacing = s.profileSpacing;
    // Rounded rather than truncated, because a quotient such as 1999.9999 would otherwise lose the
    // last grid point.
    segment.NumExpandedWords = static_cast<std::uint32_t>(std::lround((s.highMass - s.lowMass) / s.profileSpacing));
    // One sub-segment per peak, each point on the grid: mass = base + (start + 1 + j) * step.
    for (std::size_t i = 0; i < s.masses.size(); ++i) {
      // Inverts the formula above for j = 0: with base 400 and step 0.5, mass 410 is 20 steps up,
      // so the index is 19, and 400 + (19 + 1) * 0.5 is 410 again. A mass must round to at least
      // one step above lowMass, or the unsigned subtraction wraps around.
      const auto index = static_cast<std::uint32_t>(std::lround((s.masses[i] - s.lowMass) / s.profileSpacing)) - 1;
      segment.SubSegments.push_back({index, {static_cast<float>(s.intensities[i])}, 0.0f});
    }
    advanced.Profile = {segment};
  }
  return BuildAdvancedPacket(advanced);
}

}  // namespace

// Everything is rebuilt from the plan on each call and this object is left unchanged, so a setter
// called in between shows up in the next result only.
RawFileFixture ExampleRawFile::Fixture(bool validChecksum) const {
  RawFileFixture f;
  f.preamble.validChecksum = validChecksum;
  if (!validChecksum) f.preamble.header.checkSum = 0x0BADC0DE;
  const auto header = Header();
  f.preamble.header.description = header.FileDescription();
  if (method_) {
    f.preamble.method = *method_;
    // Set together with the method, so that the flag and the embedded record agree.
    f.preamble.info.isExpMethodPresent = true;
  }
  f.preamble.header.created = {FileTimeOf(kCreated.Year, kCreated.Month, kCreated.Day, kCreated.Hour, kCreated.Minute,
                                         kCreated.Second),
                              header.WhoCreatedLogon(), header.WhoCreatedId()};
  f.preamble.header.changed = f.preamble.header.created;
  f.preamble.info.computerName = "ACQ-PC-7";
  // The file holds five user labels, as many as the plan names.
  std::copy_n(UserLabels().begin(), f.preamble.info.userLabels.size(), f.preamble.info.userLabels.begin());
  const auto sample = Sample();
  f.preamble.row.sampleName = sample.SampleName();
  f.preamble.row.sampleId = sample.SampleId();
  f.preamble.row.rowNumber = sample.RowNumber();
  f.preamble.row.dilutionFactor = sample.DilutionFactor();
  f.preamble.row.injectionVolume = sample.InjectionVolume();
  f.preamble.row.vial = sample.Vial();
  const auto tray = AutoSampler();
  f.preamble.autoSampler.trayName = tray.TrayName();
  f.preamble.autoSampler.trayIndex = tray.TrayIndex();
  f.preamble.autoSampler.vialIndex = tray.VialIndex();

  // ---- the mass spectrometer ----
  DeviceFixture ms;
  ms.type = 0;
  ms.index = 0;
  ms.identity = IdentityOf(MassSpectrometer());
  const GenericHeaderBuilder statusHeader = StatusLogHeader();
  std::vector<std::pair<float, std::vector<std::uint8_t>>> statusRecords;
  for (const auto& r : StatusLog()) {
    // Item numbers and widths follow StatusLogHeader; the two flags are single bytes, while the
    // cycle is a 32-bit integer.
    statusRecords.emplace_back(r.time, GenericRecordBuilder(statusHeader)
                                           .F64(0, r.sourceVoltage)
                                           .F32(1, r.vacuum)
                                           .Ascii(2, r.ionSource)
                                           .U8(3, r.ready ? 1 : 0)
                                           .U8(4, r.spray ? 1 : 0)
                                           .I32(5, r.cycle)
                                           .Bytes());
  }
  ms.statusLog = BuildStatusLog(statusHeader, statusRecords).Take();
  ms.errorLog = BuildErrorLog(ErrorLog()).Take();
  auto& rh = ms.runHeader;
  rh.numStatusLog = static_cast<std::int32_t>(statusRecords.size());
  rh.numErrorLog = static_cast<std::int32_t>(ErrorLog().size());
  rh.revision = 24;
  rh.dataDomain = 1;  // mass spectrometry: advanced packets are as long as the index says
  rh.firstSpectrum = ScanCount() > 0 ? 1 : 0;
  rh.lastSpectrum = ScanCount();
  // An empty plan has no first or last scan to ask, and front() or back() on it would be
  // undefined, hence the fallback to 0.
  rh.startTime = Scans().empty() ? 0.0 : Scans().front().time;
  rh.endTime = Scans().empty() ? 0.0 : Scans().back().time;
  // The run's range takes its low end from the fragment scans and its high end from the survey, so
  // that it covers both kinds.
  rh.lowMass = kFragmentLowMass;
  rh.highMass = kSurveyHighMass;
  rh.massResolution = kMassResolution;
  rh.expectedRunTime = kExpectedRunTime;
  rh.filterMassPrecision = kFilterMassPrecision;
  // These counts must match the records written below: one trailer-extra record per scan and one
  // tune record.
  rh.numTrailerExtra = ScanCount();
  rh.numTuneData = 1;
  double maxIntensity = 0.0;
  for (const auto& s : Scans()) maxIntensity = std::max(maxIntensity, s.basePeakIntensity);
  // The integer field drops the fraction that the floating-point field keeps: 1234.7 is stored as
  // 1234 and 1234.7.
  rh.maxIntensity = static_cast<std::int32_t>(maxIntensity);
  rh.maxIntegIntensity = maxIntensity;

  // Scan events: one segment, the survey then the three dependent events.
  std::vector<StoredScanEventBuilder> planned;
  // The position in `planned` is the event number that scans refer to, so the survey has to stay
  // at 0 and the dependent events at 1 and up.
  for (std::int32_t e = 0; e < kEventsPerCycle; ++e) {
    StoredScanEventBuilder b = PlainEvent();
    if (e == 0) {
      b.Byte(kAnalyzer, 0).Byte(kData, 1).Byte(kOrder, 1).Byte(kDependent, 0)
          .MassRange(kSurveyLowMass, kSurveyHighMass);
    } else {
      b.Byte(kAnalyzer, 4).Byte(kData, 0).Byte(kOrder, 2).Byte(kDependent, 1)
          .Reaction(Precursor(e), kIsolationWidth, CollisionEnergy(), (5u << 1) | 1u)
          .MassRange(kFragmentLowMass, kFragmentHighMass);
    }
    planned.push_back(std::move(b));
  }
  ByteBuilder events;
  // The number of segments, then the number of events in that segment, both ahead of the events
  // they count.
  events.I32(1).I32(kEventsPerCycle);
  for (const auto& b : planned) events.Append(b.Build());
  // An acquisition records each scan's event as run in the trailer as well, and the device
  // takes a data-dependent scan's event from there; here it is the event as planned.
  std::vector<StoredScanEventBuilder> trailerEvents;
  for (const auto& s : Scans()) {
    // This pushes a copy, so clearing the mark below touches this scan's trailer entry and not the
    // planned event that other scans share. The event number is used unchecked and must be below
    // kEventsPerCycle.
    trailerEvents.push_back(planned[static_cast<std::size_t>(s.event)]);
    if (!trailerMarksDependent_) trailerEvents.back().Byte(kDependent, 0);
  }

  const GenericHeaderBuilder trailerHeader = TrailerExtraHeader();
  const GenericHeaderBuilder tuneHeader = TuneDataHeader();
  ByteBuilder tune;
  tune.Append(tuneHeader.Build());
  tune.Bytes(GenericRecordBuilder(tuneHeader).F64(0, kSprayVoltage).F64(1, kCapillaryTemperature).Bytes());

  ByteBuilder packets;
  std::vector<MsIndexRecord> index;
  for (const auto& s : Scans()) {
    const auto bytes = PacketOf(s);
    MsIndexRecord r;
    r.DataSize = static_cast<std::int32_t>(bytes.size());
    // Scan 5 uses trailer entry 4, which holds only while the scans are numbered from 1 without
    // gaps.
    r.TrailerOffset = s.number - 1;  // the scan's own trailer position
    r.ScanTypeIndex = s.event;  // segment 0
    r.ScanNumber = s.number;
    r.PacketType = static_cast<std::uint32_t>(s.packetType);
    r.NumberPackets = 0;
    r.StartTime = s.time;
    r.TIC = s.tic;
    r.BasePeakIntensity = s.basePeakIntensity;
    r.BasePeakMass = s.basePeakMass;
    r.LowMass = s.lowMass;
    r.HighMass = s.highMass;
    // Read before the packet is appended, so it is the packet's start relative to the first
    // packet: sizes 100 and 60 give offsets 0 and 100.
    r.DataOffset = static_cast<std::int64_t>(packets.Size());
    r.CycleNumber = s.cycle;
    index.push_back(r);
    packets.Bytes(bytes);
  }
  ByteBuilder trailer;
  for (const auto& s : Scans()) {
    // The records follow one another with no count or length between them; a reader finds one by
    // multiplying the record size by its position.
    trailer.Bytes(GenericRecordBuilder(trailerHeader).I32(0, s.trailerCharge).F64(1, s.injectionTime).Bytes());
  }

  // The payload after the device's common part: events, trailer-extra header, tune data,
  // scan index, trailer scan events; then the packets and the trailer-extra records, which
  // the run header locates by position.
  ByteBuilder whole;
  whole.Append(events).Append(trailerHeader.Build()).Append(tune);
  // This and the two sizes noted below count from the start of the payload; they become file
  // positions once the layout is known.
  const std::size_t indexStart = whole.Size();
  for (const auto& r : index) AppendMsIndexRecord(whole, r, kRevision);
  const std::size_t trailerEventsStart = whole.Size();
  AppendTrailerScanEvents(whole, trailerEvents, ms.runHeader);
  const std::size_t head = whole.Size();
  // The two builders are appended as whole blocks, and their sizes are used again below to place
  // what comes after them.
  whole.Append(packets).Append(trailer);
  ms.payload = whole.Take();

  // ---- the UV detector ----
  DeviceFixture uv;
  uv.type = 4;
  uv.index = 0;
  uv.identity = IdentityOf(UvDetector());
  uv.runHeader.firstSpectrum = 1;
  uv.runHeader.lastSpectrum = kUvScans;
  uv.runHeader.startTime = UvScan(1).StartTime();
  uv.runHeader.endTime = UvScan(kUvScans).StartTime();
  // The UV payload is the index alone, with no packet bytes in front of it, so its packet position
  // is not set later.
  ByteBuilder uvIndex;
  for (std::int32_t n = 1; n <= kUvScans; ++n) {
    AppendUvIndexRecord(uvIndex, UvRecord(n), kRevision);
  }
  uv.payload = uvIndex.Take();

  // The devices are copied here. Later changes have to go to the elements of f.devices, as changes
  // to `ms` or `uv` would no longer reach the file.
  f.devices = {ms, uv};
  // Positions depend on where each block lands; the blocks' sizes do not.
  RawFileFixture::Layout layout;
  f.Build(&layout);
  auto& msDevice = f.devices[0];
  // The device's position plus all that precedes its payload. A device at 2000 with 900 bytes in
  // front and indexStart 300 has its index at 2000 + 900 + 300 = 3200.
  const std::size_t msStart = layout.devices[0] + (msDevice.Build(kRevision).size() - msDevice.payload.size());
  const auto indexPos = static_cast<std::int64_t>(msStart + indexStart);
  const auto packetPos = static_cast<std::int64_t>(msStart + head);
  // The trailer-extra records directly follow the packets, so they begin where the packets end.
  const auto trailerPos = packetPos + static_cast<std::int64_t>(packets.Size());
  msDevice.runHeader.spectPos = indexPos;
  msDevice.runHeader.packetPos = packetPos;
  msDevice.runHeader.statusLogPos = trailerPos;
  msDevice.runHeader.trailerExtraPos = trailerPos;
  msDevice.runHeader.errorLogPos = trailerPos + static_cast<std::int64_t>(trailer.Size());
  msDevice.runHeader.trailerScanEventsPos = static_cast<std::int64_t>(msStart + trailerEventsStart);
  msDevice.runHeader.runHeaderPos = static_cast<std::int64_t>(layout.devices[0]);
  auto& uvDevice = f.devices[1];
  // Counts back from layout.preamble.end, so it relies on the UV payload being the bytes that end
  // there.
  uvDevice.runHeader.spectPos = static_cast<std::int64_t>(layout.preamble.end - uvDevice.payload.size());
  uvDevice.runHeader.runHeaderPos = static_cast<std::int64_t>(layout.devices[1]);
  return f;
}

std::vector<std::uint8_t> ExampleRawFile::Build(bool validChecksum) const { return Fixture(validChecksum).Build(); }

// Scans count from 1. The data offset keeps its default, since no UV packets are written, and both
// wavelength limits are the same because the detector records a single wavelength.
UvIndexRecord ExampleRawFile::UvRecord(std::int32_t n) {
  const auto scan = UvScan(n);
  UvIndexRecord r;
  r.ScanNumber = n;
  r.StartTime = scan.StartTime();
  r.PacketType = 6;
  r.NumberPackets = 1;
  r.NumberOfChannels = scan.NumberOfChannels();
  r.UniformTime = scan.IsUniformTime() ? 1 : 0;
  r.Frequency = scan.Frequency();
  r.ShortWavelength = kUvWavelength;
  r.LongWavelength = kUvWavelength;
  r.TIC = scan.TIC();
  return r;
}

}  // namespace VelmorPexton::Testing
