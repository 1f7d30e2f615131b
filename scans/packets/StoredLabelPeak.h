#pragma once
// A centroid as an advanced packet stores it, with the values the decoder fills in. (The data
// model's label peak of the same name is built from it by the device layer.)
#include <cstdint>

#include "scans/packets/PacketConstants.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

struct LabelPeak {
  std::uint8_t Flags() const { return flags_; }
  void SetFlags(std::uint8_t value) { flags_ = value; }
  bool IsException() const { return (flags_ & PacketConstants::LabelExceptionMask) != 0; }
  bool IsReference() const { return (flags_ & PacketConstants::LabelReferenceMask) != 0; }

  std::uint8_t flags_ = 0;
  double Mass = 0.0;
  float Intensity = 0.0f;
  float Resolution = 0.0f;
  float Baseline = 0.0f;
  float Noise = 0.0f;
  std::uint8_t Charge = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
