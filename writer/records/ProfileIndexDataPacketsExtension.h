#pragma once
// The mass spectrometer's profile-index records as stored bytes.
#include <cstdint>
#include <vector>

#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class ProfileIndexDataPacketsExtension {
 public:
  // 28 bytes per record, in order; a missing array is an argument error.
  static std::vector<std::uint8_t> MassSpecProfileIndexDataPktsToByteArray(
      const std::vector<StructWrappers::Packets::ProfileDataPacket64>* profileDataPackets);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
