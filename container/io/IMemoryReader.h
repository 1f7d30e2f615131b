#pragma once
// Read access to the bytes of one stream at positions: every stored record of the library is
// read through this class. Values are little-endian; texts come out as UTF-8.
//
// A reader supplies two primitives (BytesAvailable and CopyBytes) and its properties; every
// read below is written once over them, so readers differ only in where their bytes are. The
// reads stay virtual for readers outside the library. The library's own readers also offer
// DirectBytes and override the single-value reads to load in place (falling back on the shared
// read, and so on its errors, outside their bytes); the mapped view further overrides the block
// reads it pads with zeros past its window's end (ReadValuesPadded below), so that a stored
// block cut short by the end of a file still reads.
// Typed record reads are templates over the packed-record codec of container/io/PackedRecord.h
// (see the pattern described there).
//
// Safety rules every reader keeps:
//  - a read either lies wholly inside the data or fails with ArgumentOutOfRangeException,
//    having read nothing (a padded block read needs only its start inside the data);
//  - positions are 64-bit and never wrap;
//  - a count or length read from the data is checked against the bytes that remain before
//    anything is allocated;
//  - negative counts fail with ArgumentOutOfRangeException.
// The two ReadWideChars keep the two forms of byte count the record readers were written
// against: the counted text reports what it consumed, the fixed-width text adds to a running
// count. Both touch the count only once the text has been read. A derived class that overrides
// one overload must bring the other in with a using-declaration.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

class IBufferPool;
class IMemoryReader;
class IReadWriteAccessor;

// The one set of failures of the reading contract: every reader and every record reader
// throws through these, so that one fault reads the same wherever it is found.
namespace ReaderErrors {
[[noreturn]] void ThrowOutOfRange(std::int64_t position, std::uint64_t count, std::int64_t available);
[[noreturn]] void ThrowNegativeCount(const char* paramName, std::int64_t count);
[[noreturn]] void ThrowPositionOverflow(std::int64_t position, std::uint64_t advance);
[[noreturn]] void ThrowSizeTooLarge(std::int64_t size, std::size_t recordSize);
[[noreturn]] void ThrowSizeTooSmall(std::int64_t size, std::size_t recordSize);
}  // namespace ReaderErrors

// position + count, failing instead of overflowing: the one advance of the member reads and
// of the offset-advancing functions alike.
inline std::int64_t AdvancePosition(std::int64_t position, std::uint64_t count) {
  std::int64_t out = 0;
  if (count > static_cast<std::uint64_t>(INT64_MAX) ||
      __builtin_add_overflow(position, static_cast<std::int64_t>(count), &out)) {
    ReaderErrors::ThrowPositionOverflow(position, count);
  }
  return out;
}

// How a count compares with the data: the one check made before anything is sized by a
// count read from a file.
enum class CountCheck { Fits, Negative, BeyondData };
// Whether `count` items of at least `minBytesEach` bytes can lie in the bytes that remain at
// `position`; `available` receives those bytes (never below 0).
CountCheck CheckCount(const IMemoryReader& reader, std::int64_t position, std::int64_t count,
                      std::int64_t minBytesEach, std::int64_t& available);
// The check for a count the reader itself was handed or read: a range error when it fails.
void RequireCount(const IMemoryReader& reader, std::int64_t position, std::int64_t count, std::int64_t minBytesEach,
                  const char* paramName = "count");

// A count stored in a record, for the record's own check: a failure is a fault of the file's
// format and names the record.
struct StoredCount {
  const char* Record;            // what holds the count: "header", "error log"
  const char* Items;             // what it counts, plural: "items", "entries"
  std::int64_t RecordPosition;   // where the record starts
  std::int64_t ItemsPosition;    // where its items start
  std::int64_t Count;
  std::int64_t MinBytesEach;     // the fewest bytes one stored item can take
};
// Throws FormatException unless the stored count is not negative and its items can fit.
void RequireStoredCount(const IMemoryReader& reader, const StoredCount& count);

class IMemoryReader {
 public:
  virtual ~IMemoryReader() = default;

  // ---- Properties -------------------------------------------------------------------------
  // Whether callers should fetch whole blocks with ReadLargeData rather than many small reads.
  virtual bool PreferLargeReads() const = 0;
  virtual std::int64_t InitialOffset() const = 0;
  virtual std::int64_t Length() const = 0;
  // The identity of the stream the reader belongs to; empty when it has none.
  virtual std::string StreamId() const { return {}; }
  virtual bool SupportsSubViews() const = 0;

  // ---- Primitives -------------------------------------------------------------------------
  // How many bytes can be read from `position` onward: 0 at or past the end and before the start.
  virtual std::int64_t BytesAvailable(std::int64_t position) const = 0;
  // Copies destination.size() bytes at `position`, or throws ArgumentOutOfRangeException
  // without writing any when they do not all lie inside the data.
  virtual void CopyBytes(std::int64_t position, std::span<std::byte> destination) const = 0;
  // The `count` bytes at `position` in place, when the reader holds them in one piece of memory
  // that stays valid until the reader is disposed, given new data or destroyed; null otherwise
  // (a reader need not hold any). Reads use it to decode straight from the data instead of
  // through a copy, and fall back on CopyBytes when it is null, so a reader without it reads
  // the same, only slower.
  virtual const std::uint8_t* DirectBytes(std::int64_t position, std::uint64_t count) const noexcept {
    (void)position;
    (void)count;
    return nullptr;
  }

  // ---- Reads ------------------------------------------------------------------------------
  // A record array: int32 n, then n records.
  template <FileIoStructs::PackedRecord T>
  std::vector<T> ReadStructArray(std::int64_t offset, std::int64_t& numberOfBytesRead) const;

  virtual std::uint8_t ReadByte(std::int64_t offset) const { return ReadValue<std::uint8_t>(offset); }
  virtual std::vector<std::uint8_t> ReadBytes(std::int64_t offset, std::int32_t count) const {
    return ReadValues<std::uint8_t>(offset, count);
  }
  // Both readers of the library read fresh arrays and leave the pool alone.
  virtual std::vector<std::uint8_t> RentBytes(std::int64_t offset, std::int32_t count, IBufferPool& pool) const;
  virtual void ReturnRentedBytes(std::vector<std::uint8_t> rented, IBufferPool& pool) const;

  virtual double ReadDouble(std::int64_t offset) const { return ReadValue<double>(offset); }
  virtual std::vector<double> ReadDoubles(std::int64_t offset, std::int32_t count) const {
    return ReadValues<double>(offset, count);
  }
  virtual float ReadFloat(std::int64_t offset) const { return ReadValue<float>(offset); }
  virtual std::vector<float> ReadFloats(std::int64_t offset, std::int32_t count) const {
    return ReadValues<float>(offset, count);
  }

  // A reader whose position 0 is this reader's position `dataOffset`.
  virtual std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t dataOffset, std::int64_t blobSize) const = 0;

  virtual std::int32_t ReadInt(std::int64_t offset) const { return ReadValue<std::int32_t>(offset); }
  virtual std::vector<std::int32_t> ReadInts(std::int64_t offset, std::int32_t count) const {
    return ReadValues<std::int32_t>(offset, count);
  }
  virtual std::vector<std::uint32_t> ReadUnsignedInts(std::int64_t offset, std::int32_t count) const {
    return ReadValues<std::uint32_t>(offset, count);
  }

  // An older, shorter layout of T stored at `offset`, widened to T: every field beyond the
  // older size reads as zero.
  template <FileIoStructs::PackedRecord T>
  T ReadPreviousRevisionAndConvert(std::int64_t offset, std::int32_t sizeOfPreviousRevStruct) const;

  virtual std::int16_t ReadShort(std::int64_t offset) const { return ReadValue<std::int16_t>(offset); }

  // A stored string: int32 n, then n UTF-16LE units; numOfBytesRead = 4 + 2n.
  virtual std::string ReadString(std::int64_t offset, std::int64_t& numOfBytesRead) const;
  // A string list: int32 m, then m stored strings.
  virtual std::vector<std::string> ReadStrings(std::int64_t offset, std::int64_t& numOfBytesRead) const;

  template <FileIoStructs::PackedRecord T>
  T ReadSimpleStructure(std::int64_t offset) const {
    std::int64_t ignored = 0;
    return ReadStructure<T>(offset, ignored);
  }
  // `count` records one after another.
  template <FileIoStructs::PackedRecord T>
  std::vector<T> ReadSimpleStructureArray(std::int64_t offset, std::int32_t count) const;
  template <FileIoStructs::PackedRecord T>
  T ReadStructure(std::int64_t offset, std::int64_t& numberOfBytesRead) const;
  // One record decoded from the start of a stored block of `numberOfBytesToRead` bytes
  // (at least the record's size; the bytes beyond it are ignored but must exist). The size
  // must be an int32 exactly, so that a 64-bit value meant for the other overload's count
  // cannot slip in here by conversion.
  template <FileIoStructs::PackedRecord T, std::same_as<std::int32_t> Size>
  T ReadStructure(std::int64_t offset, Size numberOfBytesToRead) const;

  virtual std::uint32_t ReadUnsignedInt(std::int64_t offset) const { return ReadValue<std::uint32_t>(offset); }
  virtual std::uint16_t ReadUnsignedShort(std::int64_t offset) const { return ReadValue<std::uint16_t>(offset); }

  // A counted text: a stored string cut before its first NUL; numOfBytesRead = 4 + 2n whatever
  // the cut.
  virtual std::string ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead) const;
  // A fixed-width text of `stringSize` units cut before its first NUL; adds 2 × stringSize to
  // the caller's running count.
  virtual std::string ReadWideChars(std::int64_t offset, std::int64_t& numOfBytesRead, std::uint32_t stringSize) const;

  // The same bytes as ReadBytes; a reader may fetch them in larger units.
  virtual std::vector<std::uint8_t> ReadLargeData(std::int64_t startPos, std::int32_t count) const {
    return ReadBytes(startPos, count);
  }
  // What exists of `count` bytes at `startPos`: empty when nothing lies there, fewer bytes
  // when the data end earlier.
  virtual std::vector<std::uint8_t> SafeReadLargeData(std::int64_t startPos, std::int32_t count) const;

  // Not part of the reading contract proper, but offered by every reader of the library.
  virtual std::vector<std::uint64_t> ReadUnsignedLongInts(std::int64_t offset, std::int32_t count) const {
    return ReadValues<std::uint64_t>(offset, count);
  }

 protected:
  // Fails unless `count` bytes lie at `position`.
  void RequireAvailable(std::int64_t position, std::uint64_t count) const {
    const std::int64_t available = BytesAvailable(position);
    if (available < 0 || static_cast<std::uint64_t>(available) < count) {
      ReaderErrors::ThrowOutOfRange(position, count, available);
    }
  }
  static std::int64_t Advance(std::int64_t position, std::uint64_t count) { return AdvancePosition(position, count); }

  template <FileIoStructs::LittleEndian::Value V>
  V ReadValue(std::int64_t offset) const {
    if (const std::uint8_t* at = DirectBytes(offset, sizeof(V))) return FileIoStructs::LittleEndian::Load<V>(at);
    std::array<std::uint8_t, sizeof(V)> bytes;
    CopyBytes(offset, std::as_writable_bytes(std::span(bytes)));
    return FileIoStructs::LittleEndian::Load<V>(bytes.data());
  }

  template <FileIoStructs::LittleEndian::Value V>
  std::vector<V> ReadValues(std::int64_t offset, std::int32_t count) const {
    RequireCount(*this, offset, count, sizeof(V));
    if (count == 0) return {};
    const auto n = static_cast<std::size_t>(count);
    if (const std::uint8_t* at = DirectBytes(offset, n * sizeof(V)))
      return FileIoStructs::LittleEndian::LoadVector<V>(at, n);
    std::vector<V> values(n);
    CopyBytes(offset, std::as_writable_bytes(std::span(values)));
    FileIoStructs::LittleEndian::FixUpBlock(values.data(), values.size());
    return values;
  }

  // `count` values at `offset` of which those lying wholly in the data are read and the rest
  // stay zero. The block must start inside the data and its zeros may not exceed `maxPadding`
  // bytes, so that a count read from a file sizes nothing much beyond the bytes that are there.
  template <FileIoStructs::LittleEndian::Value V>
  std::vector<V> ReadValuesPadded(std::int64_t offset, std::int32_t count, std::int64_t maxPadding) const {
    if (count < 0) ReaderErrors::ThrowNegativeCount("count", count);
    if (count == 0) return {};
    const std::int64_t available = std::max<std::int64_t>(0, BytesAvailable(offset));
    const std::int64_t bytes = static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(V));
    if (bytes <= available) return ReadValues<V>(offset, count);
    if (available == 0 || bytes - available > maxPadding) {
      ReaderErrors::ThrowOutOfRange(offset, static_cast<std::uint64_t>(bytes), available);
    }
    std::vector<V> values(static_cast<std::size_t>(count));
    const auto whole = static_cast<std::size_t>(available / static_cast<std::int64_t>(sizeof(V)));
    if (whole > 0) {
      CopyBytes(offset, std::as_writable_bytes(std::span(values.data(), whole)));
      FileIoStructs::LittleEndian::FixUpBlock(values.data(), whole);
    }
    return values;
  }

  // `count` UTF-16 units at `position` (checked before allocating), as UTF-8, cut before the
  // first NUL when `cutAtNul`.
  std::string ReadUnitsAsText(std::int64_t position, std::uint64_t count, bool cutAtNul) const;
  // A stored count of units and its units; `consumed` receives 4 + 2n, and only on success.
  std::string ReadCountedUnits(std::int64_t offset, bool cutAtNul, std::int64_t& consumed) const;
};

// ---- Record reads -------------------------------------------------------------------------

template <FileIoStructs::PackedRecord T>
T IMemoryReader::ReadStructure(std::int64_t offset, std::int64_t& numberOfBytesRead) const {
  std::array<std::uint8_t, T::kSize> block;
  CopyBytes(offset, std::as_writable_bytes(std::span(block)));
  T record = T::Decode(block.data());
  numberOfBytesRead = static_cast<std::int64_t>(T::kSize);
  return record;
}

template <FileIoStructs::PackedRecord T, std::same_as<std::int32_t> Size>
T IMemoryReader::ReadStructure(std::int64_t offset, Size numberOfBytesToRead) const {
  if (numberOfBytesToRead < 0 || static_cast<std::size_t>(numberOfBytesToRead) < T::kSize) {
    ReaderErrors::ThrowSizeTooSmall(numberOfBytesToRead, T::kSize);
  }
  // The whole stored block must exist even though only the record's own bytes are decoded.
  RequireAvailable(offset, static_cast<std::uint64_t>(numberOfBytesToRead));
  std::array<std::uint8_t, T::kSize> block;
  CopyBytes(offset, std::as_writable_bytes(std::span(block)));
  return T::Decode(block.data());
}

template <FileIoStructs::PackedRecord T>
T IMemoryReader::ReadPreviousRevisionAndConvert(std::int64_t offset, std::int32_t sizeOfPreviousRevStruct) const {
  if (sizeOfPreviousRevStruct < 0) ReaderErrors::ThrowNegativeCount("sizeOfPreviousRevStruct", sizeOfPreviousRevStruct);
  if (static_cast<std::size_t>(sizeOfPreviousRevStruct) > T::kSize) {
    ReaderErrors::ThrowSizeTooLarge(sizeOfPreviousRevStruct, T::kSize);
  }
  std::array<std::uint8_t, T::kSize> block{};
  CopyBytes(offset, std::as_writable_bytes(std::span(block).first(static_cast<std::size_t>(sizeOfPreviousRevStruct))));
  return T::Decode(block.data());
}

template <FileIoStructs::PackedRecord T>
std::vector<T> IMemoryReader::ReadSimpleStructureArray(std::int64_t offset, std::int32_t count) const {
  RequireCount(*this, offset, count, static_cast<std::int64_t>(T::kSize));
  if (count == 0) return {};
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * T::kSize;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(bytes));
  CopyBytes(offset, std::as_writable_bytes(std::span(block)));
  std::vector<T> records;
  records.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    records.push_back(T::Decode(block.data() + i * T::kSize));
  return records;
}

template <FileIoStructs::PackedRecord T>
std::vector<T> IMemoryReader::ReadStructArray(std::int64_t offset, std::int64_t& numberOfBytesRead) const {
  const std::int32_t count = ReadInt(offset);
  std::vector<T> records = ReadSimpleStructureArray<T>(Advance(offset, 4), count);
  numberOfBytesRead = 4 + static_cast<std::int64_t>(count) * static_cast<std::int64_t>(T::kSize);
  return records;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
