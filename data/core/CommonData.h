/*
 * Names the packet codes found in the low word of a scan's packet type and splits that word into
 * its halves, from which the profile test is decided.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// Packet-type constants and the profile/centroid test over a scan's packet-type word.
class CommonData {
 public:
  // Holds only static members, so no instance can be made.
  CommonData() = delete;

  // IsProfileScan's switch repeats these codes as plain numbers, so a new or renumbered profile
  // code must be changed there too; a code without a case there counts as centroid.
  static constexpr std::int32_t ProfileSpectrumType = 0;
  static constexpr std::int32_t LowResolutionSpectrum = 1;
  static constexpr std::int32_t HighResolutionSpectrum = 2;
  static constexpr std::int32_t ProfileIndexType = 3;
  static constexpr std::int32_t AcquisitionMassProfile = 7;
  static constexpr std::int32_t ChannelPacketType = 8;
  static constexpr std::int32_t ChannelIndexHeader = 9;
  static constexpr std::int32_t ScannedSpectrumHeader = 10;
  static constexpr std::int32_t ScannedSpectrumHeaderIndex = 11;
  static constexpr std::int32_t UVChannelPacket = 12;
  static constexpr std::int32_t ProfileSpectrumType2 = 14;
  static constexpr std::int32_t LowResolutionSpectrumType2 = 15;
  static constexpr std::int32_t ProfileSpectrumType3 = 16;
  static constexpr std::int32_t LowResolutionSpectrumType3 = 17;
  static constexpr std::int32_t LTCombinedCentroids = 18;
  static constexpr std::int32_t LTProfile = 19;
  static constexpr std::int32_t CentroidType = 20;
  static constexpr std::int32_t FTProfileType = 21;
  static constexpr std::int32_t HighResolutionCompressedProfile = 22;
  static constexpr std::int32_t LowResolutionCompressedProfile = 23;
  static constexpr std::int32_t LowResolutionSpectrumType = 24;

  enum class ScanData : std::int32_t { AnyScanData = 0, Centroid = 1, Profile = 2 };

  // Bits 16 to 31.
  static constexpr std::uint16_t HIWord(std::int32_t number) {
    // The unsigned conversion makes the shift work on the bit pattern of a negative number too: -1
    // gives 65535, and 131073 (0x00020001) gives 2.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) >> 16);
  }
  // Bits 0 to 15.
  static constexpr std::uint16_t LOWord(std::int32_t number) {
    // 131073 (0x00020001) gives 1 here.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFFu);
  }
  // The high word forces the answer (2 profile, 1 or above 2 centroid); with high word 0 the
  // low word's packet code decides.
  static bool IsProfileScan(std::int32_t packetType);
};

}  // namespace VelmorPexton::Corvane::Data::Business
