#pragma once
// Offset-advancing reads: the inner loop of every record reader. Each takes the running
// position by reference, reads there and moves it past what it consumed. A failed read leaves
// the position where it was, except in the counted value arrays (ReadIntsExt,
// ReadUnsignedIntsExt, ReadDoublesExt) and LoadRawFileObjectArray, where the count has already
// been consumed when the elements fail. A record array is one record read: it moves the
// position only when the whole array was read.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

using Facade::Interfaces::IMemoryReader;

namespace Detail {
// startPos += count through the readers' own advance, so that a free function and the member
// read it wraps move by the same rule. An object's Load reports what it consumed, and the
// position follows that report even when it moves back.
inline void Advance(std::int64_t& startPos, std::int64_t count) {
  if (count >= 0) {
    startPos = Facade::Interfaces::AdvancePosition(startPos, static_cast<std::uint64_t>(count));
    return;
  }
  std::int64_t next = 0;
  if (__builtin_add_overflow(startPos, count, &next)) {
    Facade::Interfaces::ReaderErrors::ThrowPositionOverflow(startPos, static_cast<std::uint64_t>(count));
  }
  startPos = next;
}
}  // namespace Detail

// The single values are inline: they are the innermost loop of every record reader.
inline std::uint8_t ReadByteExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const std::uint8_t value = viewer.ReadByte(startPos);
  Detail::Advance(startPos, 1);
  return value;
}
inline std::int16_t ReadShortExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const std::int16_t value = viewer.ReadShort(startPos);
  Detail::Advance(startPos, 2);
  return value;
}
inline std::uint16_t ReadUnsignedShortExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const std::uint16_t value = viewer.ReadUnsignedShort(startPos);
  Detail::Advance(startPos, 2);
  return value;
}
inline std::int32_t ReadIntExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const std::int32_t value = viewer.ReadInt(startPos);
  Detail::Advance(startPos, 4);
  return value;
}
inline std::uint32_t ReadUnsignedIntExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const std::uint32_t value = viewer.ReadUnsignedInt(startPos);
  Detail::Advance(startPos, 4);
  return value;
}
inline float ReadFloatExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const float value = viewer.ReadFloat(startPos);
  Detail::Advance(startPos, 4);
  return value;
}
inline double ReadDoubleExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  const double value = viewer.ReadDouble(startPos);
  Detail::Advance(startPos, 8);
  return value;
}

// A stored string (advances 4 + 2n).
std::string ReadStringExt(const IMemoryReader& viewer, std::int64_t& startPos);
// A counted text cut before its first NUL (advances 4 + 2n whatever the cut).
std::string ReadWideCharsExt(const IMemoryReader& viewer, std::int64_t& startPos);
// A string list (advances by the list's bytes).
std::vector<std::string> ReadStringsExt(const IMemoryReader& viewer, std::int64_t& startPos);

std::vector<std::uint8_t> ReadBytesExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count);
// `count` bytes through the reader's ReadLargeData.
std::vector<std::uint8_t> ReadLargeData(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count);

// The int32 count in front of a stored array whose items take at least `minBytesEach` bytes.
// Every counted array of every record reads its count through this one rule: a negative count
// is a damaged record, refused as one whose items run past the data is, and never read as an
// empty array (the library's writers store no negative count).
std::int32_t ReadArrayCountExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int64_t minBytesEach);

// Counted arrays: int32 n, then n values (a count of 0 reads nothing more).
std::vector<std::int32_t> ReadIntsExt(const IMemoryReader& viewer, std::int64_t& startPos);
std::vector<std::uint32_t> ReadUnsignedIntsExt(const IMemoryReader& viewer, std::int64_t& startPos);
std::vector<double> ReadDoublesExt(const IMemoryReader& viewer, std::int64_t& startPos);
// Arrays of a count the caller knows.
std::vector<std::uint32_t> ReadUnsignedIntsExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count);
std::vector<float> ReadFloatsExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count);

// One record of layout T (advances T::kSize).
template <FileIoStructs::PackedRecord T>
T ReadStructureExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  std::int64_t read = 0;
  T record = viewer.ReadStructure<T>(startPos, read);
  Detail::Advance(startPos, read);
  return record;
}

// One record stored in the older layout TOld, widened to T with a zero-filled tail
// (advances TOld::kSize, not T::kSize).
template <FileIoStructs::PackedRecord T, FileIoStructs::PackedLayout TOld>
  requires(TOld::kSize <= T::kSize)
T ReadPreviousRevisionAndConvertExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  T record = viewer.ReadPreviousRevisionAndConvert<T>(startPos, static_cast<std::int32_t>(TOld::kSize));
  Detail::Advance(startPos, static_cast<std::int64_t>(TOld::kSize));
  return record;
}

// A record array: int32 n, then n records (advances 4 + n × T::kSize).
template <FileIoStructs::PackedRecord T>
std::vector<T> ReadStructArrayExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  std::int64_t read = 0;
  std::vector<T> records = viewer.ReadStructArray<T>(startPos, read);
  Detail::Advance(startPos, read);
  return records;
}

// An object that reads itself: Load(viewer, offset, fileRevision) returns the bytes consumed.
template <typename T>
concept LoadableRawObject = requires(T& object, const IMemoryReader& viewer) {
  { object.Load(viewer, std::int64_t{}, std::int32_t{}) } -> std::convertible_to<std::int64_t>;
};

// A new object made by `make`, loaded at the running position (advances by what Load returns).
template <LoadableRawObject T, typename Make>
  requires std::convertible_to<std::invoke_result_t<Make>, std::shared_ptr<T>>
std::shared_ptr<T> LoadRawFileObjectExt(const IMemoryReader& viewer, Make make, std::int32_t fileVersion,
                                        std::int64_t& startPos) {
  std::shared_ptr<T> object = make();
  const std::int64_t read = object->Load(viewer, startPos, fileVersion);
  Detail::Advance(startPos, read);
  return object;
}

template <LoadableRawObject T>
  requires std::default_initializable<T>
std::shared_ptr<T> LoadRawFileObjectExt(const IMemoryReader& viewer, std::int32_t fileVersion, std::int64_t& startPos) {
  return LoadRawFileObjectExt<T>(viewer, [] { return std::make_shared<T>(); }, fileVersion, startPos);
}

// int32 n, then n objects loaded one after another. Every stored object takes at least one
// byte, so a count beyond the bytes that remain is refused before anything is made. The array
// grows as the objects load: a stored count is a claim, and a file whose objects fail early
// must not have had room made for all it claimed.
template <LoadableRawObject T>
  requires std::default_initializable<T>
std::vector<std::shared_ptr<T>> LoadRawFileObjectArray(const IMemoryReader& viewer, std::int32_t fileVersion,
                                                       std::int64_t& startPos) {
  const std::int32_t count = ReadArrayCountExt(viewer, startPos, 1);
  std::vector<std::shared_ptr<T>> objects;
  for (std::int32_t i = 0; i < count; ++i) objects.push_back(LoadRawFileObjectExt<T>(viewer, fileVersion, startPos));
  return objects;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
