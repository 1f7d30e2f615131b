/*
 * Converts the eight-byte record to and from its struct. Decode and Encode share the offsets 0 and
 * 4, so a layout change has to be made in both.
 */
#include "devices/records/InstIdInfoStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

InstIdInfoStruct InstIdInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  InstIdInfoStruct r;
  r.IsValid = in.Bool32(0);
  r.AbsorbanceUnit = in.Get<std::int32_t>(4);
  return r;
}

void InstIdInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Bool32(0, IsValid);
  o.Put<std::int32_t>(4, AbsorbanceUnit);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
