/*
 * Converts the fixed part of a sample row between its fields and a kSize-byte block. Decode and
 * Encode use the same offsets and must change together, and the caller supplies a buffer of at
 * least kSize bytes.
 */
#include "methods/sequence/SeqRowInfoStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

SeqRowInfoStruct SeqRowInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  SeqRowInfoStruct r;
  r.Revision = in.Get<std::int32_t>(0);
  r.RowNumber = in.Get<std::int32_t>(4);
  r.SampleType = in.Get<std::int32_t>(8);
  // Four UTF-16 units fill bytes 12 to 19; bytes 20 to 23 belong to no field, as the doubles start
  // at 24.
  r.VialName = in.FixedText(12, VialNameLength);
  r.InjectionVolume = in.Get<double>(24);
  r.SampleWeight = in.Get<double>(32);
  r.SampleVolume = in.Get<double>(40);
  r.ISTDAmount = in.Get<double>(48);
  r.DilutionFactor = in.Get<double>(56);
  return r;
}

void SeqRowInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, Revision);
  o.Put<std::int32_t>(4, RowNumber);
  o.Put<std::int32_t>(8, SampleType);
  o.FixedText(12, VialNameLength, VialName);
  o.Put<double>(24, InjectionVolume);
  o.Put<double>(32, SampleWeight);
  o.Put<double>(40, SampleVolume);
  o.Put<double>(48, ISTDAmount);
  o.Put<double>(56, DilutionFactor);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
