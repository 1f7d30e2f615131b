/*
 * Adds in-place writing to the in-memory reader: each write turns a position into an index through
 * IndexOf, which throws before a byte is touched when the range does not fit, and then changes the
 * shared bytes, so every view over the same buffer sees the result.
 */
#include "container/io/MemoryArrayAccessor.h"

#include <cstring>
#include <mutex>

#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

MemoryArrayAccessor::MemoryArrayAccessor(std::vector<std::uint8_t> data, std::int64_t initialOffset,
                                         std::string streamId)
    : MemoryArrayReader(std::move(data), initialOffset) {
  SetStreamId(std::move(streamId));
}

MemoryArrayAccessor::MemoryArrayAccessor(std::shared_ptr<SharedBytes> buffer, std::size_t begin, std::size_t size,
                                         std::int64_t initialOffset)
    : MemoryArrayReader(std::move(buffer), begin, size, initialOffset) {}

void MemoryArrayAccessor::WriteBlock(std::int64_t position, std::span<const std::uint8_t> bytes) {
  const std::size_t index = IndexOf(position, bytes.size(), true);
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(Buffer().Bytes.data() + index, bytes.data(), bytes.size());
}

std::int32_t MemoryArrayAccessor::AddInt(std::int64_t offset, std::int32_t delta) {
  namespace LE = FileIoStructs::LittleEndian;
  const std::size_t index = IndexOf(offset, 4, true);
  // The lock spans load, add and store, so two concurrent AddInt calls cannot both start from the
  // same old value.
  std::lock_guard<std::mutex> hold(Buffer().IncrementLock);
  std::uint8_t* at = Buffer().Bytes.data() + index;
  const std::uint32_t next =
      LE::Load<std::uint32_t>(at) + static_cast<std::uint32_t>(delta);  // wraps like the stored int32
  LE::Store<std::uint32_t>(at, next);
  return static_cast<std::int32_t>(next);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
