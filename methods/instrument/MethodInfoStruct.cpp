/*
 * Converts the method size between a signed 32-bit field and four packed bytes at offset 0, so 512
 * is stored as 00 02 00 00.
 */
#include "methods/instrument/MethodInfoStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

MethodInfoStruct MethodInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  MethodInfoStruct m;
  m.MethodFileSize = in.Get<std::int32_t>(0);
  return m;
}

void MethodInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, MethodFileSize);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
