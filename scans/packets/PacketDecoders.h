#pragma once
// Choosing the decoder for a packet type: the rule the devices follow for every scan.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "scans/index/StoredUvScanIndex.h"
#include "scans/packets/IMsPacket.h"
#include "scans/packets/ISimpleMsPacket.h"
#include "scans/packets/PacketFeatures.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// What a mass-spectrometer decoder needs besides the packet's place.
struct MsPacketOptions {
  bool IncludeRefPeaks = false;
  PacketFeatures Features = PacketFeatures::All;
  bool ZeroPadding = true;
  // The mass calibration of the scan's event (standard-accuracy and FT profile packets).
  std::function<std::vector<double>()> MassCalibrators;
};

class PacketDecoders {
 public:
  PacketDecoders() = delete;

  // The packet of a mass-spectrometer scan whose packet type (the low half of the entry's
  // word) is `packetType`; null for codes above 24. Types without a decoder fail with
  // "<Name> is not yet implemented".
  static std::shared_ptr<IMsPacket> CreateMsPacket(std::int32_t packetType,
                                                   std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
                                                   std::int64_t dataOffset,
                                                   const Data::Interfaces::IMsScanIndexAccess& scanIndex,
                                                   std::int32_t fileRevision, const MsPacketOptions& options);
  // The same for one scan's bytes alone (a reader over them, the packet at `startAddress`,
  // 0 for an encoded scan); the profile-index layouts (0, 14, 16, 17, 24) keep their records
  // at the end of the bytes, so they ignore the address. Codes 3, 8 to 13 and outside 0 to 24
  // fail with a not-implemented error "<Name> not supported".
  static std::shared_ptr<IMsPacket> CreateSingleScanPacket(
      std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
      const Data::Interfaces::IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, const MsPacketOptions& options,
      std::int64_t startAddress = 0);
  // Plain mass and intensity arrays: codes 19 and 20; null above 24; others not implemented.
  static std::shared_ptr<ISimpleMsPacket> CreateSimpleMsPacket(
      std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
      std::int64_t dataOffset, std::int32_t fileRevision, const MsPacketOptions& options);
  // A UV-type device's packet: photodiode-array scans (`isPdaScan`) as spectra, else by the
  // entry's channel packet type (8 and 12 channels, 13 analog; others "Unknown UV/PDA packet
  // type").
  static std::shared_ptr<IPacket> CreateUvPacket(const Facade::Interfaces::IMemoryReader& viewer,
                                                 std::shared_ptr<const Scan::UvScanIndex> scanIndex,
                                                 std::int32_t fileRevision, bool isPdaScan, std::int32_t channelNum);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
