/*
 * Sorts packet types into centroid or profile, and with or without labels, by their numbers alone.
 */
#include "scans/packets/PacketHelper.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace {
// One bit per profile type number 0 … 23: 0, 3, 7–11, 14, 16, 19, 21, 22, 23.
constexpr std::uint32_t kProfileTypes = 0xE94F89;
}  // namespace

bool PacketHelper::IsCentroidScan(std::int32_t packetType, std::int32_t packetTypeFlags) {
  if (packetTypeFlags == 1) return true;
  if (packetTypeFlags != 0) return false;
  if (packetType < 0 || packetType > 24) return false;
  // Type 19 meets a set bit and is a profile; type 24 meets bit 24, which is clear, and counts as
  // centroid.
  return ((kProfileTypes >> packetType) & 1u) == 0;
}

bool PacketHelper::HasLabelPeaks(std::int32_t packetType) {
  return packetType >= 20 && (packetType < 22 || packetType > 25);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
