// One spectrum packet of any type from arbitrary bytes: the control words choose the packet
// type (or a UV-type device's packet), the entry's count, the file revision and the decoder's
// options; every result a caller can ask for is then read.
#include <memory>

#include "container/io/MemoryArrayReader.h"
#include "fuzz/FuzzSupport.h"
#include "scans/index/ScanIndex.h"
#include "scans/index/StoredUvScanIndex.h"
#include "scans/packets/PacketDecoders.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets;
using VelmorPexton::Fuzzing::Guarded;

namespace {

// The codes above the mass spectrometer's: a UV channel or analog packet, and a PDA spectrum.
constexpr std::uint8_t kUvChannels = 25;
constexpr std::uint8_t kPdaSpectrum = 26;

// The sizes are thrown away; asking for them is what makes the packet produce its results. The
// peak lists run under the caller's guard, while the extended data has its own.
void ReadAll(const IMsPacket& packet) {
  for (const SegmentData& s : packet.SegmentPeaks()) (void)s.DataPeaks().size();
  (void)packet.LabelPeaks().size();
  (void)packet.NoiseAndBaselines().size();
  (void)packet.DebugData().size();
  Guarded([&] {
    const auto extended = packet.ExtendedData();
    for (const auto& t : extended->Transients()) (void)t->Data()->size();
    for (const auto& d : extended->DataSegments()) (void)d->Bytes()->size();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor in(data, size);
  // Gives 0 to 26, so the two UV codes are reachable beside the mass spectrometer's 0 to 24: a
  // byte of 52 gives 25, the UV channels.
  const std::uint8_t code = in.Take<std::uint8_t>() % 27;
  const std::uint8_t flags = in.Take<std::uint8_t>();
  const std::int32_t count = in.Take<std::int32_t>();
  const std::int32_t revision = in.Take<std::uint8_t>() % 2 == 0 ? 66 : 63;
  // Used whole as the channel of a UV packet, but only by its low byte as the start offset of a
  // mass spectrometer packet.
  const std::int32_t channel = in.Take<std::int32_t>();
  const std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader =
      std::make_shared<Readers::MemoryArrayReader>(in.Rest());

  if (code == kUvChannels || code == kPdaSpectrum) {
    FileIoStructs::ScanIndex::UvScanIndexStruct s;
    static constexpr std::int32_t kChannelTypes[] = {8, 12, 13, 10};
    // The flag bits overlap no other field here: flags 13 gives type 12 (13 % 4 is 1), scan number
    // 1, uniform time and data offset 0.
    s.PacketType = code == kPdaSpectrum ? 10 : kChannelTypes[flags % 4];
    s.ScanNumber = (flags & 4) != 0 ? 1 : 2;
    // The input's count goes to the packet count of a PDA spectrum, or to the channel count of a
    // channel packet; the other field stays 1.
    s.NumberPackets = code == kPdaSpectrum ? count : 1;
    s.NumberOfChannels = code == kPdaSpectrum ? 1 : count;
    s.UniformTime = (flags & 8) != 0 ? 1 : 0;
    s.Frequency = 2.0;
    s.DataOffset = (flags & 16) != 0 ? 8 : 0;
    const auto index = std::make_shared<StructWrappers::Scan::UvScanIndex>(s);
    Guarded([&] {
      const auto packet = PacketDecoders::CreateUvPacket(*reader, index, revision, code == kPdaSpectrum, channel);
      for (const SegmentData& segment : packet->SegmentPeaks()) (void)segment.DataPeaks().size();
    });
    return 0;
  }

  FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.NumberPackets = count;
  s.LowMass = 50;
  s.HighMass = 2000;
  const StructWrappers::Scan::ScanIndex entry(s);
  MsPacketOptions options;
  options.IncludeRefPeaks = (flags & 1) != 0;
  options.ZeroPadding = (flags & 2) != 0;
  // Bit 2 asks for all features; otherwise bits 3 to 7 give a raw value from 0 to 31. Bit 7 also
  // picks the calibrator count below.
  options.Features = (flags & 4) != 0 ? PacketFeatures::All : static_cast<PacketFeatures>(flags >> 3);
  const bool fifth = (flags & 128) != 0;
  options.MassCalibrators = [code, fifth] {
    if (code == 5) return std::vector<double>{0.0, 1.0};
    return fifth ? std::vector<double>{0, 0, 1e6, 0, 1e12} : std::vector<double>{0, 0, 1e6, 0};
  };
  // The mask keeps the offset between 0 and 255 even for a negative word: -1 gives 255.
  const std::int64_t offset = channel & 0xFF;
  Guarded([&] {
    if (const auto packet = PacketDecoders::CreateMsPacket(code, reader, offset, entry, revision, options))
      ReadAll(*packet);
  });
  // The same bytes go through a second decoder entry point, under its own guard, so a failure
  // above does not skip it.
  Guarded([&] {
    if (const auto packet = PacketDecoders::CreateSingleScanPacket(code, reader, entry, revision, options))
      ReadAll(*packet);
  });
  // Only these two codes are also tried through the simple decoder.
  if (code == 19 || code == 20) {
    Guarded([&] {
      if (const auto simple = PacketDecoders::CreateSimpleMsPacket(code, reader, offset, revision, options)) {
        (void)simple->Mass().size();
      }
    });
  }
  return 0;
}
