#pragma once
// The control block of one stream of a file in acquisition: how many elements the stream
// holds, how large they are and how many parties use it. Twelve int32, little-endian.
#include <cstddef>
#include <cstdint>

#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct BufferInfoStruct {
  static constexpr std::size_t kSize = 48;
  std::int32_t NumElements = 0;
  std::int32_t StartIndex = 0;
  std::int32_t EndIndex = 0;
  std::int32_t StartOffset = 0;
  std::int32_t EndOffset = 0;
  std::int32_t Current = 0;
  std::int32_t Size = 0;
  std::int32_t Block = 0;
  std::int32_t FileHandle = 0;
  std::int32_t RandomOrder = 0;
  std::int32_t ReferenceCount = 0;
  std::int32_t InAcquisition = 0;

  void Encode(std::uint8_t* bytes) const {
    const std::int32_t fields[] = {NumElements, StartIndex, EndIndex, StartOffset, EndOffset, Current,
                                   Size,        Block,      FileHandle, RandomOrder, ReferenceCount, InAcquisition};
    for (std::size_t i = 0; i < 12; ++i) LittleEndian::Store(bytes + 4 * i, fields[i]);
  }
};

// The fields that are updated one at a time.
struct BufferInfoFieldOffset {
  static constexpr std::int64_t NumElements = 0;
  static constexpr std::int64_t Size = 24;
  static constexpr std::int64_t ReferenceCount = 40;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
