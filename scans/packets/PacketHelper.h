#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// Classification of packet types.
class PacketHelper {
 public:
  PacketHelper() = delete;
  // `packetTypeFlags` is the high half of the scan's packet-type word: 1 marks a centroid scan
  // whatever the type, 0 leaves it to the type, anything else is not centroid data.
  static bool IsCentroidScan(std::int32_t packetType, std::int32_t packetTypeFlags);
  // The advanced types that carry label peaks (20, 21, and codes above 25). A negative value
  // names no packet type and has none.
  static bool HasLabelPeaks(std::int32_t packetType);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
