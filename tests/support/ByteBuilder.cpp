/*
 * Appends fields to one growing byte vector, low byte first, and can overwrite bytes already
 * there. Integers go through PutLe, and floats are first reinterpreted as the integer with the
 * same bits, so the result doesn't depend on the host's byte order. The appending calls extend the
 * end of the vector, while the patch calls go through PatchBytes and never change the size. Calls
 * that write return the builder itself, so a record can be written as one chain.
 */
#include "tests/support/ByteBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/TextEncoding.h"

namespace VelmorPexton::Testing {
namespace {
// The type of `v` decides how many bytes are written, so `out` needs room for sizeof(T). Widening
// to 64 bits first keeps every shift valid: a 16-bit 0x1234 gives 0x34, then 0x12.
template <typename T>
void PutLe(std::uint8_t* out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
  }
}
}  // namespace

ByteBuilder& ByteBuilder::U8(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}
ByteBuilder& ByteBuilder::U16(std::uint16_t v) {
  bytes_.resize(bytes_.size() + 2);
  // The pointer is taken after the resize, which may have moved the buffer.
  PutLe(bytes_.data() + bytes_.size() - 2, v);
  return *this;
}
ByteBuilder& ByteBuilder::U32(std::uint32_t v) {
  bytes_.resize(bytes_.size() + 4);
  PutLe(bytes_.data() + bytes_.size() - 4, v);
  return *this;
}
ByteBuilder& ByteBuilder::U64(std::uint64_t v) {
  bytes_.resize(bytes_.size() + 8);
  PutLe(bytes_.data() + bytes_.size() - 8, v);
  return *this;
}
ByteBuilder& ByteBuilder::F32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }
ByteBuilder& ByteBuilder::F64(double v) { return U64(std::bit_cast<std::uint64_t>(v)); }

ByteBuilder& ByteBuilder::Bytes(const void* data, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // The source must lie outside this builder's own buffer, because the insert may move it.
  bytes_.insert(bytes_.end(), p, p + count);
  return *this;
}

ByteBuilder& ByteBuilder::Units(const std::u16string& units) {
  // One growth for the whole run: long messages are built unit by unit otherwise.
  const std::size_t at = bytes_.size();
  bytes_.resize(at + 2 * units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    PutLe(bytes_.data() + at + 2 * i, static_cast<std::uint16_t>(units[i]));
  }
  return *this;
}

ByteBuilder& ByteBuilder::StoredString(std::string_view utf8) { return StoredUnits(Platform::Utf8ToUtf16(utf8)); }

ByteBuilder& ByteBuilder::StoredUnits(const std::u16string& units) {
  return StoredUnitsWithCount(static_cast<std::int32_t>(units.size()), units);
}

// The count is written as given and not compared with `units`, so a test can store a length that
// disagrees with the text.
ByteBuilder& ByteBuilder::StoredUnitsWithCount(std::int32_t count, const std::u16string& units) {
  I32(count);
  return Units(units);
}

ByteBuilder& ByteBuilder::FixedText(std::string_view utf8, std::size_t width) {
  std::u16string units = Platform::Utf8ToUtf16(utf8);
  // The width counts UTF-16 units, so the field takes 2 * width bytes. A text that fills or
  // exceeds it gets no closing NUL.
  units.resize(width, u'\0');
  return Units(units);
}

ByteBuilder& ByteBuilder::Zeros(std::size_t count) {
  bytes_.resize(bytes_.size() + count, 0);
  return *this;
}

ByteBuilder& ByteBuilder::AlignTo(std::size_t alignment) {
  // The first test also keeps an alignment of 0 away from the modulo. With 5 bytes and alignment
  // 4, the remainder 1 adds 3 zeros.
  if (alignment > 1 && bytes_.size() % alignment != 0) {
    Zeros(alignment - bytes_.size() % alignment);
  }
  return *this;
}

ByteBuilder& ByteBuilder::PadTo(std::size_t size) {
  if (bytes_.size() < size) {
    bytes_.resize(size, 0);
  }
  return *this;
}

ByteBuilder& ByteBuilder::PatchBytes(std::size_t offset, const void* data, std::size_t count) {
  // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow.
  if (offset > bytes_.size() || count > bytes_.size() - offset) {
    throw std::out_of_range("ByteBuilder patch outside the written bytes");
  }
  std::memcpy(bytes_.data() + offset, data, count);
  return *this;
}

ByteBuilder& ByteBuilder::PatchU8(std::size_t offset, std::uint8_t v) { return PatchBytes(offset, &v, 1); }
ByteBuilder& ByteBuilder::PatchU16(std::size_t offset, std::uint16_t v) {
  std::uint8_t b[2];
  PutLe(b, v);
  return PatchBytes(offset, b, 2);
}
ByteBuilder& ByteBuilder::PatchU32(std::size_t offset, std::uint32_t v) {
  std::uint8_t b[4];
  PutLe(b, v);
  return PatchBytes(offset, b, 4);
}
ByteBuilder& ByteBuilder::PatchU64(std::size_t offset, std::uint64_t v) {
  std::uint8_t b[8];
  PutLe(b, v);
  return PatchBytes(offset, b, 8);
}
ByteBuilder& ByteBuilder::PatchF64(std::size_t offset, double v) {
  return PatchU64(offset, std::bit_cast<std::uint64_t>(v));
}

std::vector<std::uint8_t> ByteBuilder::Prefix(std::size_t count) const {
  // A count beyond the end is clamped to a copy of everything.
  return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes_.size()))};
}

}  // namespace VelmorPexton::Testing
