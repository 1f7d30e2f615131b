#pragma once
// A small packed record in the shape every stored record of the library takes, with two older
// layouts that are prefixes of it. Used by the reader, writer and offset-advancing tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Testing {

struct TrayStruct {
  static constexpr std::size_t kSize = 24;
  std::int32_t TrayIndex = 0;  // offset 0
  bool Active = false;         // offset 4, 32-bit boolean
  double Volume = 0.0;         // offset 8
  std::string Name;            // offset 16, 4 UTF-16 units

  static TrayStruct Decode(const std::uint8_t* bytes) {
    const Corvane::Mirevo::FileIoStructs::PackedDecoder in(bytes, kSize);
    TrayStruct r;
    r.TrayIndex = in.Get<std::int32_t>(0);
    r.Active = in.Bool32(4);
    r.Volume = in.Get<double>(8);
    r.Name = in.FixedText(16, 4);
    return r;
  }
  void Encode(std::uint8_t* out) const {
    Corvane::Mirevo::FileIoStructs::PackedEncoder o(out, kSize);
    o.Put<std::int32_t>(0, TrayIndex);
    o.Bool32(4, Active);
    o.Put<double>(8, Volume);
    o.FixedText(16, 4, Name);
  }
  bool operator==(const TrayStruct&) const = default;
};

// Older layouts: the first 8 bytes (index and flag), and the first 16 (adds the volume).
struct TrayStruct1 {
  static constexpr std::size_t kSize = 8;
};
struct TrayStruct2 {
  static constexpr std::size_t kSize = 16;
};

}  // namespace VelmorPexton::Testing
