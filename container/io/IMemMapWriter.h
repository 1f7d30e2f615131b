#pragma once
// Write access to the bytes of a stream at positions, the counterpart of IMemoryReader.
// A writer supplies WriteBlock; the typed writes store little-endian values through it and
// return the number of bytes written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/PackedRecord.h"
#include "data/core/IDisposable.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

namespace WriterErrors {
[[noreturn]] void ThrowNegativeWriteSize(std::int32_t numBytesWrite);
}  // namespace WriterErrors

class IMemMapWriter : public virtual Data::IDisposable {
 public:

  // Stores `bytes` at `position`, or throws ArgumentOutOfRangeException without writing any
  // when they do not all lie inside the data.
  virtual void WriteBlock(std::int64_t position, std::span<const std::uint8_t> bytes) = 0;

  // The packed bytes of `data`; returns the record's size.
  template <FileIoStructs::EncodablePackedRecord T>
  std::int64_t WriteStruct(std::int64_t offset, const T& data) {
    return WriteStruct(offset, data, static_cast<std::int32_t>(T::kSize));
  }
  // Exactly `numBytesWrite` bytes: the packed record cut to that length, or followed by zero
  // bytes when it is longer; returns numBytesWrite.
  template <FileIoStructs::EncodablePackedRecord T>
  std::int64_t WriteStruct(std::int64_t offset, const T& data, std::int32_t numBytesWrite) {
    if (numBytesWrite < 0) WriterErrors::ThrowNegativeWriteSize(numBytesWrite);
    std::vector<std::uint8_t> block(std::max<std::size_t>(T::kSize, static_cast<std::size_t>(numBytesWrite)), 0);
    data.Encode(block.data());
    WriteBlock(offset, std::span<const std::uint8_t>(block).first(static_cast<std::size_t>(numBytesWrite)));
    return numBytesWrite;
  }

  virtual std::int64_t WriteFloat(std::int64_t offset, float value) { return WriteValue(offset, value); }
  virtual std::int64_t WriteDouble(std::int64_t offset, double value) { return WriteValue(offset, value); }
  virtual std::int64_t WriteByte(std::int64_t offset, std::uint8_t value) { return WriteValue(offset, value); }
  virtual std::int64_t WriteBytes(std::int64_t offset, std::span<const std::uint8_t> value) {
    WriteBlock(offset, value);
    return static_cast<std::int64_t>(value.size());
  }
  virtual std::int64_t WriteShort(std::int64_t offset, std::int16_t value) { return WriteValue(offset, value); }
  virtual std::int64_t WriteInt(std::int64_t offset, std::int32_t value) { return WriteValue(offset, value); }
  // Adds 1 to the int32 at `offset` as one step against other increments; returns the new value.
  std::int32_t IncrementInt(std::int64_t offset) { return AddInt(offset, 1); }
  // Adds `delta` (wrapping like the stored int32) to the int32 at `offset` as one step against
  // other changes through AddInt, in this and other processes; returns the new value. A delta of
  // 0 reads the value whole while others change it.
  virtual std::int32_t AddInt(std::int64_t offset, std::int32_t delta) = 0;

 protected:
  template <FileIoStructs::LittleEndian::Value V>
  std::int64_t WriteValue(std::int64_t offset, V value) {
    std::uint8_t bytes[sizeof(V)];
    FileIoStructs::LittleEndian::Store<V>(bytes, value);
    WriteBlock(offset, bytes);
    return static_cast<std::int64_t>(sizeof(V));
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
