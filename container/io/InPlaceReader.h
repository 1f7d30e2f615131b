#pragma once
// A block of a reader that a decoder walks value by value: when the reader holds the block in
// one piece (DirectBytes), each value inside it is loaded in place by inline code, without a
// virtual call. Anything outside the block, and every value of a reader that holds no direct
// bytes, is read by the reader itself, so the values and the errors are exactly the reader's.
// Positions are the reader's own. The block must not outlive the reader's bytes (see
// IMemoryReader::DirectBytes).
#include <cstdint>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class InPlaceReader {
 public:
  // The `count` bytes at `position` of `reader`.
  InPlaceReader(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::uint64_t count) noexcept
      : reader_(reader), bytes_(reader.DirectBytes(position, count)), start_(position), count_(bytes_ ? count : 0) {}

  // Whether the block is held in place.
  bool Direct() const noexcept { return bytes_ != nullptr; }
  const Facade::Interfaces::IMemoryReader& Reader() const noexcept { return reader_; }

  // The `count` bytes at `position` in place, when they lie in the block or the reader holds
  // them in one piece; null otherwise.
  const std::uint8_t* DirectBytes(std::int64_t position, std::uint64_t count) const noexcept {
    if (const std::uint8_t* at = Find(position, count)) return at;
    return reader_.DirectBytes(position, count);
  }

  std::uint8_t ReadByte(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 1)) return *at;
    return reader_.ReadByte(offset);
  }
  std::int16_t ReadShort(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 2)) return FileIoStructs::LittleEndian::Load<std::int16_t>(at);
    return reader_.ReadShort(offset);
  }
  std::uint16_t ReadUnsignedShort(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 2)) return FileIoStructs::LittleEndian::Load<std::uint16_t>(at);
    return reader_.ReadUnsignedShort(offset);
  }
  std::int32_t ReadInt(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 4)) return FileIoStructs::LittleEndian::Load<std::int32_t>(at);
    return reader_.ReadInt(offset);
  }
  std::uint32_t ReadUnsignedInt(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 4)) return FileIoStructs::LittleEndian::Load<std::uint32_t>(at);
    return reader_.ReadUnsignedInt(offset);
  }
  float ReadFloat(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 4)) return FileIoStructs::LittleEndian::Load<float>(at);
    return reader_.ReadFloat(offset);
  }
  double ReadDouble(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, 8)) return FileIoStructs::LittleEndian::Load<double>(at);
    return reader_.ReadDouble(offset);
  }
  std::vector<std::uint8_t> ReadBytes(std::int64_t offset, std::int32_t count) const {
    return reader_.ReadBytes(offset, count);
  }
  // Texts are converted by the reader, which already converts from its bytes in place.
  std::string ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead, std::uint32_t stringSize) const {
    return reader_.ReadWideChars(offset, numOfBytesRead, stringSize);
  }

 private:
  // The `count` bytes at `position` when they lie wholly in the block, else null. Unsigned
  // differences, so that no position, however far off, wraps into the block.
  const std::uint8_t* Find(std::int64_t position, std::uint64_t count) const noexcept {
    const std::uint64_t relative = static_cast<std::uint64_t>(position) - static_cast<std::uint64_t>(start_);
    if (position < start_ || relative > count_ || count > count_ - relative) return nullptr;
    return bytes_ + relative;
  }

  const Facade::Interfaces::IMemoryReader& reader_;
  const std::uint8_t* bytes_;
  std::int64_t start_;
  std::uint64_t count_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
