/*
 * Classifies a packet type by its high word first, so 131073 (0x00020001) is profile although its
 * low word 1 alone would be centroid.
 */
#include "data/core/CommonData.h"

namespace VelmorPexton::Corvane::Data::Business {

bool CommonData::IsProfileScan(std::int32_t packetType) {
  const std::uint16_t form = HIWord(packetType);
  if (form == 2) return true;
  if (form != 0) return false;
  switch (LOWord(packetType)) {
    case 0: case 3: case 7: case 8: case 9: case 10: case 11:
    case 14: case 16: case 19: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

}  // namespace VelmorPexton::Corvane::Data::Business
