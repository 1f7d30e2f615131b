/*
 * Turns counts, lengths and texts stored in a stream into checked reads over a reader's
 * BytesAvailable and CopyBytes, and words the errors for reads that do not fit. A count is first
 * measured against the bytes left at its position, and only then is memory sized by it. Text reads
 * all end in ReadUnitsAsText, which decodes in place when DirectBytes gives a pointer and through
 * a copied buffer otherwise. Methods that report a byte count write it last, so a read that throws
 * leaves the caller's value as it was.
 */
#include "container/io/IMemoryReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "container/io/IBufferPool.h"
#include "base/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

namespace {
// "items" → "item", "entries" → "entry", for "a negative item count".
std::string ItemNoun(std::string_view plural) {
  // Tested before the plain "s", which "entries" also ends with: the other order would give
  // "entrie".
  if (plural.ends_with("ies")) return std::string(plural.substr(0, plural.size() - 3)) + "y";
  if (plural.ends_with("s")) return std::string(plural.substr(0, plural.size() - 1));
  return std::string(plural);
}
}  // namespace

namespace ReaderErrors {
void ThrowOutOfRange(std::int64_t position, std::uint64_t count, std::int64_t available) {
  // Chooses the wording only. Reading 8 bytes at position 96 with 4 left takes the second message;
  // with 0 left it takes this one.
  if (available <= 0) {
    throw Data::ArgumentOutOfRangeException(
        "offset",
        fmt::format("Cannot read {} bytes at position {}: the position lies outside the data.", count, position));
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
  // ArgumentException takes the message first and the parameter name second, the reverse of
  // ArgumentOutOfRangeException above.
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

CountCheck CheckCount(const IMemoryReader& reader, std::int64_t position, std::int64_t count,
                      std::int64_t minBytesEach, std::int64_t& available) {
  // Set before any return, so callers can quote it in their message whatever the result.
  available = std::max<std::int64_t>(0, reader.BytesAvailable(position));
  if (count < 0) return CountCheck::Negative;
  // Zero items fit at any position, even outside the data. A minimum size of 0 or less sets no
  // limit and must return here, before the division. With 10 bytes left and 4 per item, 10 / 4 =
  // 2, so a count of 2 fits and 3 does not.
  if (count == 0 || minBytesEach <= 0) return CountCheck::Fits;
  // Divided, not multiplied, so that no product of a hostile count can overflow.
  return count > available / minBytesEach ? CountCheck::BeyondData : CountCheck::Fits;
}

void RequireCount(const IMemoryReader& reader, std::int64_t position, std::int64_t count, std::int64_t minBytesEach,
                  const char* paramName) {
  std::int64_t available = 0;
  switch (CheckCount(reader, position, count, minBytesEach, available)) {
    case CountCheck::Fits:
      return;
    case CountCheck::Negative:
      // Does not fall into the next case, because the throw functions are declared noreturn.
      ReaderErrors::ThrowNegativeCount(paramName, count);
    case CountCheck::BeyondData:
      ReaderErrors::ThrowOutOfRange(
          position, static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(minBytesEach), available);
  }
}

void RequireStoredCount(const IMemoryReader& reader, const StoredCount& stored) {
  std::int64_t available = 0;
  // Room is measured from where the items start, while the messages give the record's own start.
  switch (CheckCount(reader, stored.ItemsPosition, stored.Count, stored.MinBytesEach, available)) {
    case CountCheck::Fits:
      return;
    case CountCheck::Negative:
      throw Data::FormatException(fmt::format("The {} at position {} declares a negative {} count ({}).", stored.Record,
                                              stored.RecordPosition, ItemNoun(stored.Items), stored.Count));
    case CountCheck::BeyondData:
      throw Data::FormatException(
          fmt::format("The {} at position {} declares {} {}, more than the {} bytes that follow can hold.",
                      stored.Record, stored.RecordPosition, stored.Count, stored.Items, available));
  }
}

// The result is an ordinary vector that owns its bytes, so the matching return has nothing to hand
// back to the pool.
std::vector<std::uint8_t> IMemoryReader::RentBytes(std::int64_t offset, std::int32_t count, IBufferPool& pool) const {
  (void)pool;
  return ReadBytes(offset, count);
}

void IMemoryReader::ReturnRentedBytes(std::vector<std::uint8_t> rented, IBufferPool& pool) const {
  (void)rented;
  (void)pool;
}

std::string IMemoryReader::ReadUnitsAsText(std::int64_t position, std::uint64_t count, bool cutAtNul) const {
  // Leaves before the range check, so an empty text that ends exactly at the end of the data still
  // reads.
  if (count == 0) return {};
  // Must precede the buffer below, which is sized by count. Callers pass at most a 32-bit count,
  // so doubling it cannot overflow 64 bits.
  RequireAvailable(position, count * 2);
  if (const std::uint8_t* at = DirectBytes(position, count * 2)) {
    std::size_t units = static_cast<std::size_t>(count);
    if (cutAtNul) {
      for (std::size_t i = 0; i < units; ++i) {
        // A unit is NUL only when both bytes are zero. The bytes 00 01 form U+0100 and do not end
        // the text.
        if ((at[2 * i] | at[2 * i + 1]) == 0) {
          units = i;
          break;
        }
      }
    }
    return Platform::Utf16LeToUtf8(at, units);
  }
  std::u16string units(static_cast<std::size_t>(count), u'\0');
  CopyBytes(position, std::as_writable_bytes(std::span(units)));
  FileIoStructs::LittleEndian::FixUpBlock(units.data(), units.size());
  if (cutAtNul) {
    const auto nul = units.find(u'\0');
    if (nul != std::u16string::npos) units.resize(nul);
  }
  return Platform::Utf16ToUtf8(units);
}

std::string IMemoryReader::ReadCountedUnits(std::int64_t offset, bool cutAtNul, std::int64_t& consumed) const {
  const std::int32_t count = ReadInt(offset);
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  std::string text = ReadUnitsAsText(Advance(offset, 4), static_cast<std::uint64_t>(count), cutAtNul);
  // The full stored width, even when the text was cut: 5 units with a NUL at index 2 give 2
  // characters but 14 bytes. Widened before doubling, since a large int32 count would overflow.
  consumed = 4 + 2 * static_cast<std::int64_t>(count);
  return text;
}

std::string IMemoryReader::ReadString(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  return ReadCountedUnits(offset, false, numOfBytesRead);
}

std::vector<std::string> IMemoryReader::ReadStrings(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  const std::int32_t count = ReadInt(offset);
  std::int64_t position = Advance(offset, 4);
  // Every stored string takes at least its 4-byte count: a larger list cannot be there.
  RequireCount(*this, position, count, 4);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int64_t read = 0;
    texts.push_back(ReadString(position, read));
    // Each string starts where the last one ended. For "ab" and "" stored at offset 100, position
    // goes 104, 112, 116, and the method reports 16.
    position = Advance(position, static_cast<std::uint64_t>(read));
  }
  numOfBytesRead = position - offset;
  return texts;
}

std::string IMemoryReader::ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead) const {
  return ReadCountedUnits(offset, true, numOfBytesRead);
}

std::string IMemoryReader::ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead,
                                         std::uint32_t stringSize) const {
  std::string text = ReadUnitsAsText(offset, stringSize, true);
  // Adds to the incoming value instead of replacing it: 10 with a stringSize of 8 becomes 26. The
  // sum throws if it would overflow.
  numOfBytesRead = AdvancePosition(numOfBytesRead, 2 * static_cast<std::uint64_t>(stringSize));
  return text;
}

std::vector<std::uint8_t> IMemoryReader::SafeReadLargeData(std::int64_t startPos, std::int32_t count) const {
  if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
  // Measured from the position itself, so that readers whose positions do not start at 0
  // (a non-zero initial offset, a sub-view) are cut at their real end.
  const std::int64_t available = BytesAvailable(startPos);
  if (available <= 0) return {};
  // The smaller value never exceeds count, so the narrowing loses nothing even when more than 2 GB
  // remain. A count of 100 with 30 bytes left reads 30.
  const auto take = static_cast<std::int32_t>(std::min<std::int64_t>(count, available));
  return ReadLargeData(startPos, take);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
