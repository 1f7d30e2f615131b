/*
 * Converts a noise table entry between three floats and its packed 12-byte form.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// One entry of an advanced packet's noise and baseline table.
struct NoiseInfoPacketStruct {
  static constexpr std::size_t kSize = 12;
  float Mass = 0.0f;
  float Noise = 0.0f;
  float Baseline = 0.0f;

  // The caller must supply at least kSize readable bytes.
  static NoiseInfoPacketStruct Decode(const std::uint8_t* bytes) {
    const FileIoStructs::PackedDecoder in(bytes, kSize);
    return {in.Get<float>(0), in.Get<float>(4), in.Get<float>(8)};
  }
  // Writes the same offsets that Decode reads, so both must change together for entries to survive
  // a round trip.
  void Encode(std::uint8_t* out) const {
    FileIoStructs::PackedEncoder o(out, kSize);
    o.Put<float>(0, Mass);
    o.Put<float>(4, Noise);
    o.Put<float>(8, Baseline);
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
