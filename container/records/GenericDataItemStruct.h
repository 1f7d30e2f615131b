#pragma once
// The stored pair at the start of every item descriptor of a self-describing header.
#include <cstddef>
#include <cstdint>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct GenericDataItemStruct {
  static constexpr std::size_t kSize = 8;
  std::int32_t DataType = 0;                 // offset 0
  std::uint32_t StringLengthOrPrecision = 0;  // offset 4

  static GenericDataItemStruct Decode(const std::uint8_t* bytes) {
    const PackedDecoder in(bytes, kSize);
    GenericDataItemStruct r;
    r.DataType = in.Get<std::int32_t>(0);
    r.StringLengthOrPrecision = in.Get<std::uint32_t>(4);
    return r;
  }
  void Encode(std::uint8_t* out) const {
    PackedEncoder o(out, kSize);
    o.Put<std::int32_t>(0, DataType);
    o.Put<std::uint32_t>(4, StringLengthOrPrecision);
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
