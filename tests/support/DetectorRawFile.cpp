/*
 * Turns the scans set on the struct into the bytes of a raw file with two devices, the UV detector
 * first and the photodiode array second. Each payload function writes a device's packets, notes
 * their total size, then appends the scan index to the same stream. Build lays the file out once
 * to learn where the devices land, stores those positions in the run headers, and builds again for
 * the result. Data offsets in the index count from the start of the device's packets, so they need
 * no change once the positions are known.
 */
#include "tests/support/DetectorRawFile.h"

#include <string>

#include "tests/support/ByteBuilder.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {

namespace {

// The device's packets, then its scan index; `packetBytes` is where the index starts.
struct Payload {
  std::vector<std::uint8_t> bytes;
  std::size_t packetBytes = 0;
};

Payload PdaPayload(const DetectorRawFile& f) {
  ByteBuilder packets;
  std::vector<UvIndexRecord> index;
  for (std::size_t i = 0; i < f.pdaScans.size(); ++i) {
    const auto& s = f.pdaScans[i];
    // The values lie just before their record, where a record without a position has them.
    for (const std::int32_t v : s.values) packets.I32(v);
    UvIndexRecord r;
    r.ScanNumber = static_cast<std::int32_t>(i + 1);
    r.PacketType = 10;
    r.NumberPackets = 1;
    r.StartTime = 0.1 * static_cast<double>(i + 1);
    r.ShortWavelength = s.startWavelength;
    // The end lies one step past the last value: three values from 200 with step 1 sit at 200, 201
    // and 202, and this gives 203.
    r.LongWavelength = s.startWavelength + s.timeWavelengthStep * static_cast<double>(s.values.size());
    r.TIC = s.tic;
    // Taken after the values are written, so it points at the record behind them: 12 for a first
    // scan of three values. A damaged scan gets 2^40, far beyond the stream.
    r.DataOffset = s.damaged ? (std::int64_t{1} << 40) : static_cast<std::int64_t>(packets.Size());
    index.push_back(r);
    AsrIndexRecordSpec spectrum;
    spectrum.WavelengthStart = static_cast<std::uint32_t>(r.ShortWavelength);
    spectrum.WavelengthEnd = static_cast<std::uint32_t>(r.LongWavelength);
    spectrum.WavelengthStep = s.wavelengthStep;
    spectrum.TimeWavelengthStart = s.startWavelength;
    spectrum.TimeWavelengthEnd = r.LongWavelength;
    spectrum.TimeWavelengthStep = s.timeWavelengthStep;
    spectrum.AUScale = s.auScale;
    spectrum.NumberOfPackets = static_cast<std::uint32_t>(s.values.size());
    AppendAsrIndexRecord(packets, spectrum, DetectorRawFile::kRevision);
  }
  Payload p;
  // Must be read before the index is appended to the same builder, as it marks the boundary
  // between the two.
  p.packetBytes = packets.Size();
  for (const auto& r : index) AppendUvIndexRecord(packets, r, DetectorRawFile::kRevision);
  p.bytes = packets.Take();
  return p;
}

Payload UvPayload(const DetectorRawFile& f) {
  ByteBuilder packets;
  std::vector<UvIndexRecord> index;
  for (std::size_t i = 0; i < f.uvScans.size(); ++i) {
    const auto& s = f.uvScans[i];
    UvIndexRecord r;
    r.ScanNumber = static_cast<std::int32_t>(i + 1);
    r.PacketType = 12;
    // The channel count comes from the struct and not from the scan's values, so a caller has to
    // keep the two equal.
    r.NumberOfChannels = f.uvChannels;
    r.UniformTime = 1;
    r.Frequency = 1.0;
    r.StartTime = 0.1 * static_cast<double>(i + 1);
    r.ShortWavelength = 254.0;
    r.LongWavelength = 254.0;
    r.TIC = s.tic;
    // Here the offset is taken before the values, since the packet is nothing but the doubles
    // themselves.
    r.DataOffset = static_cast<std::int64_t>(packets.Size());
    index.push_back(r);
    for (const double v : s.values) packets.F64(v);
  }
  Payload p;
  p.packetBytes = packets.Size();
  for (const auto& r : index) AppendUvIndexRecord(packets, r, DetectorRawFile::kRevision);
  p.bytes = packets.Take();
  return p;
}

DeviceFixture Device(std::int32_t type, std::int32_t unit, std::size_t scans, const char* name) {
  DeviceFixture d;
  d.type = type;
  d.identity.name = name;
  d.identity.absorbanceUnit = unit;
  // Scans are numbered from 1, so 0 for both first and last stands for a device without scans.
  d.runHeader.firstSpectrum = scans > 0 ? 1 : 0;
  d.runHeader.lastSpectrum = static_cast<std::int32_t>(scans);
  d.runHeader.startTime = 0.1;
  d.runHeader.endTime = 0.1 * static_cast<double>(scans);
  return d;
}

}  // namespace

std::vector<std::uint8_t> DetectorRawFile::Build() const {
  RawFileFixture f;
  f.preamble.header.fileRev = kRevision;
  const Payload uvPayload = UvPayload(*this);
  const Payload pdaPayload = PdaPayload(*this);
  DeviceFixture uv = Device(4, uvUnit, uvScans.size(), "UV detector");
  for (std::int32_t c = 0; c < uvChannels; ++c) uv.identity.channelLabels.push_back("channel " + std::to_string(c));
  uv.payload = uvPayload.bytes;
  DeviceFixture pda = Device(3, pdaUnit, pdaScans.size(), "Diode array");
  pda.identity.softwareVersion = pdaSoftwareVersion;
  pda.runHeader.lowMass = pdaLowWavelength;
  pda.runHeader.highMass = pdaHighWavelength;
  pda.payload = pdaPayload.bytes;
  f.devices = {uv, pda};
  // Positions depend on where each block lands; the blocks' sizes do not.
  RawFileFixture::Layout layout;
  f.Build(&layout);
  // Same order as f.devices, because the loop below uses one index for both.
  const std::size_t packetBytes[] = {uvPayload.packetBytes, pdaPayload.packetBytes};
  for (std::size_t i = 0; i < f.devices.size(); ++i) {
    auto& d = f.devices[i];
    // The built device less its payload is the part in front of the payload. A device at 1000 that
    // builds to 500 bytes with a 300-byte payload has its packets at 1200, and with 240 packet
    // bytes its index at 1440.
    const std::size_t start = layout.devices[i] + d.Build(kRevision).size() - d.payload.size();
    d.runHeader.packetPos = static_cast<std::int64_t>(start);
    d.runHeader.spectPos = static_cast<std::int64_t>(start + packetBytes[i]);
    d.runHeader.runHeaderPos = static_cast<std::int64_t>(layout.devices[i]);
  }
  return f.Build();
}

}  // namespace VelmorPexton::Testing
