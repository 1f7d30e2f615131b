#pragma once
#include <cstdint>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// What a caller wants decoded from an advanced packet beyond its centroids.
enum class PacketFeatures : std::int32_t {
  None = 0,
  NoiseAndBaseline = 1,
  Chagre = 2,
  Resolution = 4,
  Profile = 8,
  Debug = 16,
  All = 255,
};
VELMOR_ENUM_FLAG_OPERATORS(PacketFeatures)

constexpr bool HasFeature(PacketFeatures value, PacketFeatures feature) {
  return (value & feature) != PacketFeatures::None;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
