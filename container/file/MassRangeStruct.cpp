#include "container/file/MassRangeStruct.h"

#include <algorithm>

#include <fmt/format.h>

#include "container/io/PackedRecord.h"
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
  const std::int32_t count = viewer.ReadInt(startPos);
  startPos += 4;
  if (count == 0) {
    return {};
  }
  if (count < 0) {
    throw Data::OverflowException("Arithmetic operation resulted in an overflow.");
  }
  const std::int64_t remaining = std::max<std::int64_t>(0, viewer.BytesAvailable(startPos));
  if (static_cast<std::int64_t>(count) > remaining / static_cast<std::int64_t>(kSize)) {
    throw Data::ArgumentOutOfRangeException(
        "count", fmt::format("{0} mass ranges do not fit in the {1} bytes that remain.", count, remaining));
  }
  std::vector<MassRangeStruct> ranges(static_cast<std::size_t>(count));
  for (auto& range : ranges) {
    range.LowMass = viewer.ReadDouble(startPos);
    startPos += 8;
    range.HighMass = viewer.ReadDouble(startPos);
    startPos += 8;
  }
  return ranges;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
