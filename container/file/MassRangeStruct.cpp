/*
 * Converts a mass range between 16 packed bytes and two doubles, and reads counted lists of them.
 * LoadArray takes the count first and then the pairs, moving the caller's position past both.
 */
#include "container/file/MassRangeStruct.h"

#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

MassRangeStruct MassRangeStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  return MassRangeStruct(in.Get<double>(0), in.Get<double>(8));
}

void MassRangeStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<double>(0, LowMass);
  o.Put<double>(8, HighMass);
}

std::vector<MassRangeStruct> MassRangeStruct::LoadArray(const Facade::Interfaces::IMemoryReader& viewer,
                                                        std::int64_t& startPos) {
  const std::int32_t count = Readers::ReadIntExt(viewer, startPos);
  // An empty list is only its count, which the position has already passed.
  if (count == 0) {
    return {};
  }
  // A stored array of negative size cannot be made; callers take that as an overflow.
  if (count < 0) {
    throw Data::OverflowException("Arithmetic operation resulted in an overflow.");
  }
  std::vector<MassRangeStruct> ranges = viewer.ReadSimpleStructureArray<MassRangeStruct>(startPos, count);
  // Multiplied in 64 bits: a count of 134217728 times 16 is 2147483648, one more than an int32
  // holds.
  Readers::Detail::Advance(startPos, static_cast<std::int64_t>(count) * static_cast<std::int64_t>(kSize));
  return ranges;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
