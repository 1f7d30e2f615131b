/*
 * Packs a list of profile-index records into one byte array, back to back and in list order,
 * storing each field at a fixed little-endian offset. An empty list gives an empty array.
 */
#include "writer/records/ProfileIndexDataPacketsExtension.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

std::vector<std::uint8_t> ProfileIndexDataPacketsExtension::MassSpecProfileIndexDataPktsToByteArray(
    const std::vector<StructWrappers::Packets::ProfileDataPacket64>* profileDataPackets) {
  // A missing list is an error, unlike an empty one.
  if (profileDataPackets == nullptr) throw Data::ArgumentNullException("profileDataPackets");
  namespace LE = FileIoStructs::LittleEndian;
  constexpr std::size_t kSize = StructWrappers::Packets::ProfileDataPacket64::kSize;
  std::vector<std::uint8_t> bytes(kSize * profileDataPackets->size(), 0);
  for (std::size_t i = 0; i < profileDataPackets->size(); ++i) {
    const auto& p = (*profileDataPackets)[i];
    std::uint8_t* r = bytes.data() + kSize * i;
    LE::Store(r, p.DataPos);
    LE::Store(r + 4, p.LowMass);
    LE::Store(r + 8, p.HighMass);
    LE::Store(r + 12, p.MassTick);
    // Offset 20 is also where PeakData::WriteInstIndex patches the first record's position, so the
    // two must agree.
    LE::Store(r + 20, p.DataPosOffSet);
  }
  return bytes;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
