/*
 * Converts a mass range between two doubles in memory and its packed 16-byte form, low mass first.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A stored mass range: low and high mass, 16 bytes.
struct MassRangeStruct {
  static constexpr std::size_t kSize = 16;
  double LowMass = 0.0;
  double HighMass = 0.0;

  // Needs kSize readable bytes; the offsets must stay the same as in Encode, or stored ranges
  // would read back wrongly.
  static MassRangeStruct Decode(const std::uint8_t* bytes) {
    const PackedDecoder in(bytes, kSize);
    MassRangeStruct r;
    r.LowMass = in.Get<double>(0);
    r.HighMass = in.Get<double>(8);
    return r;
  }
  void Encode(std::uint8_t* out) const {
    PackedEncoder o(out, kSize);
    o.Put<double>(0, LowMass);
    o.Put<double>(8, HighMass);
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
