#pragma once
// A centroid as an advanced packet stores it, with the values the decoder fills in. (The data
// model's label peak of the same name is built from it by the device layer.)
#include <cstdint>

#include "scans/packets/PacketConstants.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

struct LabelPeak {
  std::uint8_t Flags() const { return _flags; }
  void SetFlags(std::uint8_t value) { _flags = value; }
  bool IsException() const { return (_flags & PacketConstants::LabelExceptionMask) != 0; }
  bool IsReference() const { return (_flags & PacketConstants::LabelReferenceMask) != 0; }

  std::uint8_t _flags = 0;
  double Mass = 0.0;
  float Intensity = 0.0f;
  float Resolution = 0.0f;
  float Baseline = 0.0f;
  float Noise = 0.0f;
  std::uint8_t Charge = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
