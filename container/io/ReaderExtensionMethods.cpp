/*
 * Wraps the reader's positional reads so that a record can be read field by field with one running
 * offset. Each function reads at startPos first and advances only once that read has returned, so
 * an exception skips the advance. Arrays with a stored count consume the count as a separate step
 * before their values.
 */
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace {
// int32 n, then n values of the given width; a count of 0 reads nothing more.
template <typename V, typename Read>
std::vector<V> ReadCounted(const IMemoryReader& viewer, std::int64_t& startPos, Read read) {
  // The count is consumed before the values are read. For three doubles at 100, the position goes
  // to 104 here and to 128 after the values.
  const std::int32_t count = ReadIntExt(viewer, startPos);
  if (count == 0) return {};
  std::vector<V> values = read(startPos, count);
  // Computed in 64 bits: 600,000,000 int32 values take 2,400,000,000 bytes, more than an int32
  // holds.
  Detail::Advance(startPos, static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(V)));
  return values;
}
}  // namespace

std::string ReadStringExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  std::int64_t read = 0;
  std::string text = viewer.ReadString(startPos, read);
  // Advances by the byte count the reader reports, because the length of the returned text is not
  // its stored size: five ASCII letters occupy 14 bytes with their count.
  Detail::Advance(startPos, read);
  return text;
}

std::string ReadWideCharsExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  std::int64_t read = 0;
  std::string text = viewer.ReadWideChars(startPos, read);
  // Characters after the first NUL are skipped too: with 10 stored units and a NUL at index 3, the
  // text has 3 characters but the position moves 24.
  Detail::Advance(startPos, read);
  return text;
}

std::vector<std::string> ReadStringsExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  std::int64_t read = 0;
  std::vector<std::string> texts = viewer.ReadStrings(startPos, read);
  Detail::Advance(startPos, read);
  return texts;
}

std::vector<std::uint8_t> ReadBytesExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count) {
  std::vector<std::uint8_t> bytes = viewer.ReadBytes(startPos, count);
  // No count is stored here, so the position moves by exactly the caller's count.
  Detail::Advance(startPos, count);
  return bytes;
}

std::vector<std::uint8_t> ReadLargeData(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count) {
  std::vector<std::uint8_t> bytes = viewer.ReadLargeData(startPos, count);
  Detail::Advance(startPos, count);
  return bytes;
}

std::int32_t ReadArrayCountExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int64_t minBytesEach) {
  const std::int32_t count = ReadIntExt(viewer, startPos);
  // startPos already points at the first item, so the count is measured against the bytes after
  // it. If this throws, the four count bytes stay consumed.
  Facade::Interfaces::RequireCount(viewer, startPos, count, minBytesEach);
  return count;
}

std::vector<std::int32_t> ReadIntsExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  return ReadCounted<std::int32_t>(viewer, startPos,
                                   [&](std::int64_t p, std::int32_t n) { return viewer.ReadInts(p, n); });
}

std::vector<std::uint32_t> ReadUnsignedIntsExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  return ReadCounted<std::uint32_t>(viewer, startPos,
                                    [&](std::int64_t p, std::int32_t n) { return viewer.ReadUnsignedInts(p, n); });
}

std::vector<double> ReadDoublesExt(const IMemoryReader& viewer, std::int64_t& startPos) {
  return ReadCounted<double>(viewer, startPos,
                             [&](std::int64_t p, std::int32_t n) { return viewer.ReadDoubles(p, n); });
}

std::vector<std::uint32_t> ReadUnsignedIntsExt(const IMemoryReader& viewer, std::int64_t& startPos,
                                               std::int32_t count) {
  std::vector<std::uint32_t> values = viewer.ReadUnsignedInts(startPos, count);
  // Three values move the position by 12, not the 16 of the overload that reads its own count. The
  // cast keeps the product from overflowing int from 536,870,912 values on.
  Detail::Advance(startPos, 4 * static_cast<std::int64_t>(count));
  return values;
}

std::vector<float> ReadFloatsExt(const IMemoryReader& viewer, std::int64_t& startPos, std::int32_t count) {
  std::vector<float> values = viewer.ReadFloats(startPos, count);
  // Each stored float takes 4 bytes, and as above the product is formed in 64 bits.
  Detail::Advance(startPos, 4 * static_cast<std::int64_t>(count));
  return values;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
