#include "container/io/IMemoryReader.h"

#include <fmt/format.h>

#include <algorithm>

#include "container/io/IBufferPool.h"
#include "base/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

namespace ReaderErrors {
void ThrowOutOfRange(std::int64_t position, std::uint64_t count, std::int64_t available) {
  if (available <= 0) {
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("Cannot read {} bytes at position {}: the position lies outside the data.", count, position));
  }
  throw Data::ArgumentOutOfRangeException(
      "offset",
      fmt::format("Cannot read {} bytes at position {}: only {} bytes remain there.", count, position, available));
}

void ThrowNegativeCount(const char* paramName, std::int64_t count) {
  throw Data::ArgumentOutOfRangeException(paramName, fmt::format("Count cannot be negative: {}.", count));
}

void ThrowPositionOverflow(std::int64_t position, std::uint64_t advance) {
  throw Data::ArgumentOutOfRangeException(
      "offset", fmt::format("Position {} advanced by {} bytes lies outside the position space.", position, advance));
}

void ThrowSizeTooLarge(std::int64_t size, std::size_t recordSize) {
  throw Data::ArgumentException(
      fmt::format("The older record size {} is larger than the current record size {}.", size, recordSize),
      "sizeOfPreviousRevStruct");
}

void ThrowSizeTooSmall(std::int64_t size, std::size_t recordSize) {
  throw Data::ArgumentException(
      fmt::format("A block of {} bytes is too short for a record of {} bytes.", size, recordSize),
      "numberOfBytesToRead");
}
}  // namespace ReaderErrors

std::vector<std::uint8_t> IMemoryReader::RentBytes(std::int64_t offset, std::int32_t count, IBufferPool& pool) const {
  (void)pool;
  return ReadBytes(offset, count);
}

void IMemoryReader::ReturnRentedBytes(std::vector<std::uint8_t> rented, IBufferPool& pool) const {
  (void)rented;
  (void)pool;
}

std::string IMemoryReader::ReadUnitsAsText(std::int64_t position, std::uint64_t count, bool cutAtNul) const {
  if (count == 0) return {};
  RequireAvailable(position, count * 2);
  std::u16string units(static_cast<std::size_t>(count), u'\0');
  CopyBytes(position, std::as_writable_bytes(std::span(units)));
  FileIoStructs::LittleEndian::FixUpBlock(units.data(), units.size());
  if (cutAtNul) {
    const auto nul = units.find(u'\0');
    if (nul != std::u16string::npos) units.resize(nul);
  }
  return Platform::Utf16ToUtf8(units);
}

std::string IMemoryReader::ReadString(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  const std::int32_t count = ReadInt(offset);
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  std::string text = ReadUnitsAsText(Advance(offset, 4), static_cast<std::uint64_t>(count), false);
  numOfBytesRead = 4 + 2 * static_cast<std::int64_t>(count);
  return text;
}

std::vector<std::string> IMemoryReader::ReadStrings(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  const std::int32_t count = ReadInt(offset);
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  std::int64_t position = Advance(offset, 4);
  // Every stored string takes at least its 4-byte count: a larger list cannot be there.
  RequireAvailable(position, static_cast<std::uint64_t>(count) * 4);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int64_t read = 0;
    texts.push_back(ReadString(position, read));
    position = Advance(position, static_cast<std::uint64_t>(read));
  }
  numOfBytesRead = position - offset;
  return texts;
}

std::string IMemoryReader::ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  const std::int32_t count = ReadInt(offset);
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  std::string text = ReadUnitsAsText(Advance(offset, 4), static_cast<std::uint64_t>(count), true);
  numOfBytesRead = 4 + 2 * static_cast<std::int64_t>(count);
  return text;
}

std::string IMemoryReader::ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead,
                                         std::uint32_t stringSize) const {
  std::string text = ReadUnitsAsText(offset, stringSize, true);
  numOfBytesRead += 2 * static_cast<std::int64_t>(stringSize);
  return text;
}

std::vector<std::uint8_t> IMemoryReader::SafeReadLargeData(std::int64_t startPos, std::int32_t count) const {
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  // Measured from the position itself, so that readers whose positions do not start at 0
  // (a non-zero initial offset, a sub-view) are cut at their real end.
  const std::int64_t available = BytesAvailable(startPos);
  if (available <= 0) return {};
  const auto take = static_cast<std::int32_t>(std::min<std::int64_t>(count, available));
  return ReadLargeData(startPos, take);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
