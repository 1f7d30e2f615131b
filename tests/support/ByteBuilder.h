#pragma once
// Little-endian byte builder for test fixtures: every fixture builder of the test suite
// writes its records through this one class.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VelmorPexton::Testing {

class ByteBuilder {
 public:
  ByteBuilder() = default;

  ByteBuilder& U8(std::uint8_t v);
  ByteBuilder& I8(std::int8_t v) { return U8(static_cast<std::uint8_t>(v)); }
  ByteBuilder& U16(std::uint16_t v);
  ByteBuilder& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
  ByteBuilder& U32(std::uint32_t v);
  ByteBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  ByteBuilder& U64(std::uint64_t v);
  ByteBuilder& I64(std::int64_t v) { return U64(static_cast<std::uint64_t>(v)); }
  ByteBuilder& F32(float v);
  ByteBuilder& F64(double v);
  // A 4-byte boolean (1 or 0), as packed records store them.
  ByteBuilder& Bool32(bool v) { return U32(v ? 1u : 0u); }
  ByteBuilder& Bytes(const void* data, std::size_t count);
  ByteBuilder& Bytes(const std::vector<std::uint8_t>& data) { return Bytes(data.data(), data.size()); }
  ByteBuilder& Append(const ByteBuilder& other) { return Bytes(other.Data()); }
  // Stored string: 32-bit count of UTF-16 units, then the units (UTF-8 input).
  ByteBuilder& StoredString(std::string_view utf8);
  // Stored string from raw UTF-16 units (to build surrogate cases); count may be forced.
  ByteBuilder& StoredUnits(const std::u16string& units);
  ByteBuilder& StoredUnitsWithCount(std::int32_t count, const std::u16string& units);
  // Raw UTF-16LE units with no count.
  ByteBuilder& Units(const std::u16string& units);
  // Fixed-width UTF-16 field of `width` units: the text, then NULs to the width (cut to width).
  ByteBuilder& FixedText(std::string_view utf8, std::size_t width);
  ByteBuilder& Zeros(std::size_t count);
  // Pads with zeros until the size is a multiple of `alignment`.
  ByteBuilder& AlignTo(std::size_t alignment);
  // Pads with zeros until the size reaches `size` (no-op when already there).
  ByteBuilder& PadTo(std::size_t size);

  // Overwrites bytes already written, at an absolute offset.
  ByteBuilder& PatchU8(std::size_t offset, std::uint8_t v);
  ByteBuilder& PatchU16(std::size_t offset, std::uint16_t v);
  ByteBuilder& PatchU32(std::size_t offset, std::uint32_t v);
  ByteBuilder& PatchI32(std::size_t offset, std::int32_t v) { return PatchU32(offset, static_cast<std::uint32_t>(v)); }
  ByteBuilder& PatchU64(std::size_t offset, std::uint64_t v);
  ByteBuilder& PatchI64(std::size_t offset, std::int64_t v) { return PatchU64(offset, static_cast<std::uint64_t>(v)); }
  ByteBuilder& PatchF64(std::size_t offset, double v);
  ByteBuilder& PatchBytes(std::size_t offset, const void* data, std::size_t count);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }
  // A copy cut to the first `count` bytes (truncation fixtures).
  std::vector<std::uint8_t> Prefix(std::size_t count) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace VelmorPexton::Testing
