#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A stored reaction of the current layout (file revision 66 and above), 56 bytes. The older
// layouts are prefixes of it.
struct MsReactionStruct {
  static constexpr std::size_t kSize = 56;
  double PrecursorMass = 0.0;             // 0
  double IsolationWidth = 0.0;            // 8
  double CollisionEnergy = 0.0;           // 16
  std::uint32_t CollisionEnergyValid = 0; // 24, the activation word
  std::int32_t RangeIsValid = 0;          // 28
  double FirstPrecursorMass = 0.0;        // 32
  double LastPrecursorMass = 0.0;         // 40
  double IsolationWidthOffset = 0.0;      // 48

  // Stored sizes by layout, at the indices below.
  static constexpr std::array<std::int32_t, 4> MarshalledSizes{56, 48, 32, 24};
  static constexpr std::size_t SizeCurrentIndex = 0;
  static constexpr std::size_t Size65Index = 1;
  static constexpr std::size_t Size31Index = 2;
  static constexpr std::size_t SizeOldIndex = 3;

  static MsReactionStruct Decode(const std::uint8_t* bytes) {
    const PackedDecoder in(bytes, kSize);
    MsReactionStruct r;
    r.PrecursorMass = in.Get<double>(0);
    r.IsolationWidth = in.Get<double>(8);
    r.CollisionEnergy = in.Get<double>(16);
    r.CollisionEnergyValid = in.Get<std::uint32_t>(24);
    r.RangeIsValid = in.Get<std::int32_t>(28);
    r.FirstPrecursorMass = in.Get<double>(32);
    r.LastPrecursorMass = in.Get<double>(40);
    r.IsolationWidthOffset = in.Get<double>(48);
    return r;
  }
  void Encode(std::uint8_t* out) const {
    PackedEncoder o(out, kSize);
    o.Put<double>(0, PrecursorMass);
    o.Put<double>(8, IsolationWidth);
    o.Put<double>(16, CollisionEnergy);
    o.Put<std::uint32_t>(24, CollisionEnergyValid);
    o.Put<std::int32_t>(28, RangeIsValid);
    o.Put<double>(32, FirstPrecursorMass);
    o.Put<double>(40, LastPrecursorMass);
    o.Put<double>(48, IsolationWidthOffset);
  }
};

// Older reaction layouts, as size tags: revision 65; revisions 31 to 64 (bytes 0-27 and four
// bytes of padding); revisions below 31.
struct MsReactionStruct3 { static constexpr std::size_t kSize = 48; };
struct MsReactionStruct2 { static constexpr std::size_t kSize = 32; };
struct MsReactionStruct1 { static constexpr std::size_t kSize = 24; };

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
