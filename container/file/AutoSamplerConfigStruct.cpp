/*
 * Converts the tray record between packed bytes and the struct, field by field at fixed offsets,
 * so the compiler's own layout of the struct plays no part. Decode and Encode use the same offsets
 * and must change together.
 */
#include "container/file/AutoSamplerConfigStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

AutoSamplerConfigStruct AutoSamplerConfigStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  AutoSamplerConfigStruct a;
  // Six int32 values lie back to back; the last covers bytes 20 to 23.
  a.TrayIndex = in.Get<std::int32_t>(0);
  a.VialIndex = in.Get<std::int32_t>(4);
  a.VialsPerTray = in.Get<std::int32_t>(8);
  a.VialsPerTrayX = in.Get<std::int32_t>(12);
  a.VialsPerTrayY = in.Get<std::int32_t>(16);
  a.TrayShape = in.Get<std::int32_t>(20);
  return a;
}

void AutoSamplerConfigStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, TrayIndex);
  o.Put<std::int32_t>(4, VialIndex);
  o.Put<std::int32_t>(8, VialsPerTray);
  o.Put<std::int32_t>(12, VialsPerTrayX);
  o.Put<std::int32_t>(16, VialsPerTrayY);
  o.Put<std::int32_t>(20, TrayShape);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
